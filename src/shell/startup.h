#pragma once

struct AppContext;

// The start-up work that needs no window, run each time the login window is about to open.
namespace Startup {

// Creates the Database folder, an empty user store and 配置.ini with its four defaults where
// they are missing.
void prepareFiles(AppContext &context);

} // namespace Startup
