/*
 * Registers the SQL function named by TextSearch::containsFunction and answers it with the same
 * test as contains(), Qt's case-insensitive substring search. For each statement the key is
 * prepared once into a Key held as SQLite auxiliary data on argument 1. When the key and the value
 * are both pure ASCII, a byte search with ASCII lowering does the work. Otherwise the value is
 * decoded and handed to contains(). Numbers are searched through their text, and NULL never
 * matches.
 */
#include "platform/textsearch.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "platform/conversions.h"

namespace {

bool isAscii(const char *bytes, int size)
{
    return std::all_of(bytes, bytes + size,
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The key of one statement run, prepared once: most texts are searched by their bytes.
struct Key
{
    explicit Key(sqlite3_value *value)
        : utf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
               sqlite3_value_bytes(value)),
          text(QString::fromUtf8(utf8)), ascii(isAscii(utf8.constData(), int(utf8.size())))
    {
        // Only the bytes A to Z are lowered; bytes of multibyte UTF-8 characters are 0x80 or more
        // and stay as they are, while `text` keeps the key unchanged for Qt's folding.
        std::transform(utf8.begin(), utf8.end(), utf8.begin(), asciiLower);
    }

    QByteArray utf8; // ASCII letters lowered
    QString text;
    bool ascii;
};

// Both sides ASCII: no other character folds onto an ASCII letter then, so lowering the
// letters is the whole folding.
bool asciiContains(const char *bytes, int size, const QByteArray &lowerKey)
{
    // Only the value side is lowered, because the key was lowered once in Key; for example "ABC"
    // with key "bc" matches at 'B'.
    const auto equal = [](char a, char b) { return asciiLower(a) == b; };
    return std::search(bytes, bytes + size, lowerKey.begin(), lowerKey.end(), equal) !=
           bytes + size;
}

void sqlContains(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // SQLite keeps the auxiliary data between rows only while argument 1 stays constant, and may
    // drop it at any time.
    const Key *key = static_cast<const Key *>(sqlite3_get_auxdata(context, 1));
    std::optional<Key> local;
    if (key == nullptr) {
        sqlite3_set_auxdata(context, 1, new Key(arguments[1]),
                            [](void *made) { delete static_cast<Key *>(made); });
        key = static_cast<const Key *>(sqlite3_get_auxdata(context, 1));
        // If SQLite could not keep the new Key (it then runs the deleter at once), a local Key
        // serves this call only.
        if (key == nullptr)
            key = &local.emplace(arguments[1]);
    }
    bool found = false;
    switch (sqlite3_value_type(arguments[0])) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Integers and floats are both read as double and turned into text by
        // Conversions::valueToText before the search.
        found = TextSearch::contains(Conversions::valueToText(sqlite3_value_double(arguments[0])),
                                     key->text);
        break;
    default: {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
        // Other values, text and blobs, are taken as their UTF-8 bytes.
        const int size = sqlite3_value_bytes(arguments[0]);
        found = key->ascii && isAscii(bytes, size)
                    ? asciiContains(bytes, size, key->utf8)
                    : TextSearch::contains(QString::fromUtf8(bytes, size), key->text);
    }
    }
    sqlite3_result_int(context, found ? 1 : 0);
}

} // namespace

namespace TextSearch {

int addFunctions(sqlite3 *db)
{
    // The flags declare that the function gives the same result for the same arguments and has no
    // side effects; it takes exactly two arguments.
    return sqlite3_create_function_v2(db, containsFunction, 2,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, sqlContains, nullptr, nullptr, nullptr);
}

bool contains(QStringView text, QStringView key)
{
    return text.contains(key, Qt::CaseInsensitive);
}

} // namespace TextSearch
