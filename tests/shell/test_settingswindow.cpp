#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <sys/stat.h>

#include "appearance/pictures.h"
#include "shell/settingswindow.h"
#include "appearance/skin.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/config.h"
#include "platform/files.h"
#include "users/loginwindow.h"
#include "users/useraccounts.h"
#include "users/userstore.h"

#include "../users/userfixture.h"
#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

using Calls = RecordingSkinLayer;
// 配置.ini's keys and values before the window opens; a key left out is absent.
using Stored = QVariantMap;

namespace {

// The one user prepareUsers registers; rows that need a session for someone absent from the store
// pass another name to Fixture.
const QString user = u"小明"_s;
// The user's stored password; rows build wrong passwords from it, such as a different case or a
// trailing space.
const QString password = u"Abc"_s;
// Ordered old, new, repeated, so index 0..2 lines up with the typed and afterwards lists in the
// password tests.
const QStringList passwordBoxes = {u"编辑框_修_旧密码"_s, u"编辑框_修_新密码1"_s,
                                   u"编辑框_修_新密码2"_s};
// What a key reads as when 配置.ini does not hold it.
constexpr int absent = 12345;
// A picture a test puts in the main window's box, to see whether the window replaced it.
const QSize marker(5, 5);

// Encodes a darkCyan image of the given size into bytes of the given format, used for the BMP row
// and the PNG already at the custom background path.
QByteArray picture(const char *format, const QSize &size)
{
    QByteArray bytes;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of save is not checked, so a format Qt cannot write gives empty bytes, which is
    // why the GIF above is given as literal bytes.
    image.save(&buffer, format);
    return bytes;
}

// A 1 × 1 GIF; Qt reads GIF but does not write it.
const QByteArray gif =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAP8AAAAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");

// A program directory with one user whose ledger is open, as the main window has it, and the
// settings window opened over a stand-in for the main window with its background box.
class Fixture
{
public:
    // session is declared after home, so its initializer can already use home.context; the body
    // then fills the directory the session points at.
    explicit Fixture(const Stored &stored, const QString &sessionUser = user)
        : session(home.context.databaseDir(), sessionUser)
    {
        prepareUsers(home, {{user, password}});
        // Closing every connection first lets openLedger start from a database with nothing open,
        // as the main window has it.
        home.database.closeAll();
        if (!session.openLedger(home.database))
            qFatal("cannot open the ledger: %s", qPrintable(home.database.lastError()));
        // Each value goes through toInt, so a row's map may hold only integers; an empty map
        // writes nothing and every key then reads as absent.
        for (auto value = stored.cbegin(); value != stored.cend(); ++value)
            if (!Config::write(home.context, value.key(), value->toInt()))
                qFatal("cannot write 配置.ini");
        // The label is a child of main and is deleted with it; the marker picture is what
        // shownBackground compares against to tell whether the window replaced it.
        background = new QLabel(&main);
        background->setPixmap(QPixmap(marker));
    }
    // A window that already deleted itself has left the QPointer null, so this delete does
    // nothing; otherwise it goes before main, its parent.
    ~Fixture() { delete window.data(); }

    SettingsWindow *open()
    {
        window = new SettingsWindow(home.context, session, &main);
        // Connected before show(), so a preview sent while the window first shows is caught as
        // well.
        QObject::connect(window, &SettingsWindow::backgroundPreviewed, background,
                         &QLabel::setPixmap);
        window->show();
        return window;
    }

    template <class Control> Control *find(const QString &name) const
    {
        // findChild searches all descendants and gives nullptr for a name that is missing or
        // belongs to another type.
        return window->findChild<Control *>(name);
    }
    QComboBox *skins() const { return find<QComboBox>(u"组合框_皮肤"_s); }
    QComboBox *backgrounds() const { return find<QComboBox>(u"组合框_背景"_s); }
    QSlider *slider() const { return find<QSlider>(u"滑块条1"_s); }
    void click(const QString &button) const { find<QPushButton>(button)->click(); }

    // One thing a person does: "slide 90", "skin 0", "background 1" or a button's name.
    void act(const QString &step) const
    {
        // Splitting on a space turns "slide 90" into ["slide", "90"]; a button name has no space,
        // so it arrives whole in words[0] and is clicked.
        const QStringList words = step.split(u' ');
        if (words[0] == u"slide")
            slider()->setValue(words[1].toInt());
        else if (words[0] == u"skin")
            skins()->setCurrentIndex(words[1].toInt());
        else if (words[0] == u"background")
            backgrounds()->setCurrentIndex(words[1].toInt());
        else
            click(words[0]);
    }

    // Steps run in list order; order matters, since the skin and the slider both affect the calls
    // made.
    void act(const QStringList &steps) const
    {
        for (const QString &step : steps)
            act(step);
    }
    // Clicks 确认 or 取消, recording only the skin calls that button makes.
    void closeWith(const QString &button)
    {
        home.skin.calls.clear();
        click(button);
        // Polls until the QPointer turns null, so the button must both close the window and get it
        // destroyed; a window left open fails after the timeout.
        QTRY_VERIFY(window.isNull());
    }

    // Reading with absent as the default makes a missing key show as 12345 instead of a plausible
    // setting such as 0 or -1.
    int stored(const QString &key) const { return Config::read(home.context, key, absent); }
    QSize shownBackground() const
    {
        const QPixmap shown = background->pixmap();
        // A null pixmap becomes an invalid QSize, which is how rows write "an empty box".
        return shown.isNull() ? QSize() : shown.size();
    }

    TestHome home;
    UserSession session;
    QWidget main;
    QLabel *background;
    QPointer<SettingsWindow> window;
};

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Columns hold what the controls show right after opening. For example, nothing stored gives
    // no skin selected (-1), the slider at 180 and background entry 0. Values naming no entry,
    // such as skin -1 or background 7, leave the combo at -1, while hue 300 is shown as it is.
    void load_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<int>("skin");
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("background");
        QTest::newRow("nothing stored: the plain look") << Stored{} << -1 << 180 << 0;
        QTest::newRow("built-in skin, custom picture")
            << Stored{{Config::skinKey, 0}, {Config::hueKey, 90}, {Config::backgroundKey, 1}} << 0
            << 90 << 1;
        QTest::newRow("values naming no entry")
            << Stored{{Config::skinKey, -1}, {Config::hueKey, 300}, {Config::backgroundKey, 7}}
            << -1 << 300 << -1;
    }

    void load()
    {
        QFETCH(Stored, stored);
        QFETCH(int, skin);
        QFETCH(int, hue);
        QFETCH(int, background);
        Fixture fixture(stored);
        fixture.open();

        // The skin list holds the built-in skin as its only entry.
        QCOMPARE(fixture.skins()->count(), 1);
        QCOMPARE(fixture.skins()->itemText(0), u"内置皮肤"_s);
        QCOMPARE(fixture.skins()->currentIndex(), skin);
        QCOMPARE(fixture.slider()->value(), hue);
        // The slider is disabled only while the built-in skin, index 0, is selected; an empty
        // selection (-1) leaves it enabled.
        QCOMPARE(fixture.slider()->isEnabled(), skin != 0);
        QCOMPARE(fixture.backgrounds()->currentIndex(), background);
        // 按钮_选择 is disabled only on background entry 0, so it is enabled both for entry 1 and for
        // the -1 of an unknown value.
        QCOMPARE(fixture.find<QPushButton>(u"按钮_选择"_s)->isEnabled(), background != 0);
        // The label ends with the session's user name, which comes from the open store.
        QCOMPARE(fixture.find<QCheckBox>(u"选择框_用户"_s)->text(), u"修改密码  当前用户:小明"_s);
        // The password boxes stay disabled until the check box is ticked.
        for (const QString &name : passwordBoxes)
            QVERIFY(!fixture.find<QLineEdit>(name)->isEnabled());
        // Showing the stored values previews nothing.
        QVERIFY(fixture.home.skin.calls.isEmpty());
        QCOMPARE(fixture.shownBackground(), marker);
        // The store is open beside the ledger, which stays current for whoever relies on it.
        QVERIFY(fixture.home.database.isFileOpen(fixture.home.context.userStorePath()));
        QCOMPARE(fixture.home.database.currentAlias(), LedgerStore::alias);
    }

    // The title bar's close keeps the preview and stores nothing; the store is closed again.
    void closingGivesTheLedgerBack()
    {
        // Skin 1 is stored without a hue, so the slider starts at 180.
        Fixture fixture({{Config::skinKey, 1}});
        // A byte snapshot of 配置.ini, compared after closing to prove nothing was written.
        const QByteArray config = Files::readAll(fixture.home.context.configPath());
        fixture.open();
        fixture.act(u"slide 40"_s);
        // Closing the window directly skips closeWith, so the recorded calls still include the
        // slider's preview.
        fixture.window->close();
        QTRY_VERIFY(fixture.window.isNull());
        // Previews shift hue by slider value minus 180, so sliding to 40 gives -140; closing adds
        // no call to undo it.
        QCOMPARE(fixture.home.skin.described(), QStringList{Calls::adjustHsv(-140)});
        QCOMPARE(Files::readAll(fixture.home.context.configPath()), config);
        // The user store opened alongside the ledger is closed again, and the ledger stays the
        // current connection.
        QVERIFY(!fixture.home.database.isFileOpen(fixture.home.context.userStorePath()));
        QCOMPARE(fixture.home.database.currentAlias(), LedgerStore::alias);
    }

    void storeThatCannotOpen()
    {
        // The user store is spoilt after the fixture has opened the ledger, so only the settings
        // window's own opening of the store fails.
        Fixture fixture({});
        spoilUserStore(fixture.home);
        fixture.open();
        // done() checks that every dialog expected through home.dialogs was answered, including
        // any error raised by the failed opening.
        QVERIFY(fixture.home.dialogs.done());
        // Without a readable store, no user name follows the colon.
        QCOMPARE(fixture.find<QCheckBox>(u"选择框_用户"_s)->text(), u"修改密码  当前用户:"_s);
    }

    void previews_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("sliderEnabled");
        // Recorded attachRes calls describe the resource by byte count, so rows compare the
        // built-in resource's size.
        const qsizetype builtIn = Skin::builtInResource().size();
        // Skin 1 with hue 90 is a stored look without the built-in skin, so the slider starts
        // enabled at 90.
        const Stored plainAt90{{Config::skinKey, 1}, {Config::hueKey, 90}};
        // 200 − 180 = 20 is the hue shift the preview asks for.
        QTest::newRow("slider moved") << plainAt90 << QStringList{u"slide 200"_s}
                                      << QStringList{Calls::adjustHsv(20)} << true;
        // Choosing the built-in skin attaches its resource with the stored hue 90 as 90 − 180 =
        // −90, follows with titleMenuBar, and disables the slider.
        QTest::newRow("built-in skin chosen")
            << plainAt90 << QStringList{u"skin 0"_s}
            << QStringList{Calls::attachRes(builtIn, -90), Calls::titleMenuBar()} << false;
        // 默认 first resets the hue to 180, giving a shift of 0, then attaches no resource and
        // re-enables the slider.
        QTest::newRow("默认 after the built-in skin")
            << Stored{{Config::skinKey, 0}, {Config::hueKey, 90}} << QStringList{u"按钮_默认"_s}
            << QStringList{Calls::adjustHsv(0), Calls::attachRes(0, 0), Calls::titleMenuBar()}
            << true;
    }

    void previews()
    {
        QFETCH(Stored, stored);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, calls);
        QFETCH(bool, sliderEnabled);
        Fixture fixture(stored);
        fixture.open();
        fixture.act(steps);
        QCOMPARE(fixture.home.skin.described(), calls);
        QCOMPARE(fixture.slider()->isEnabled(), sliderEnabled);
    }

    void defaultsSelectNoSkin()
    {
        Fixture fixture({{Config::skinKey, 0}, {Config::hueKey, 90}});
        fixture.open();
        fixture.act(u"按钮_默认"_s);
        QCOMPARE(fixture.skins()->currentIndex(), -1);
        // 默认 puts the slider back to 180, the hue the nothing-stored row also shows.
        QCOMPARE(fixture.slider()->value(), 180);
    }

    void confirm_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QStringList>("steps");
        // Listed skin, hue, background; a key the window never wrote would read as absent.
        QTest::addColumn<QList<int>>("skinHueBackground"); // as 配置.ini holds them afterwards
        QTest::addColumn<QStringList>("calls");            // made by 确认
        const qsizetype builtIn = Skin::builtInResource().size();
        const Stored plainAt90{{Config::skinKey, 1}, {Config::hueKey, 90}};
        // 默认 was previewed already, so 确认 stores −1, 180 and 0 without any skin call of its own.
        QTest::newRow("默认: no skin, hue 180")
            << Stored{{Config::skinKey, 0}, {Config::hueKey, 90}, {Config::backgroundKey, 0}}
            << QStringList{u"按钮_默认"_s} << QList<int>{-1, 180, 0} << QStringList{};
        // With the built-in skin selected, 确认 keeps the stored hue 90 and not the slid 200, yet
        // re-attaches the resource with shift 200 − 180 = 20.
        QTest::newRow("built-in skin keeps the stored hue")
            << plainAt90 << QStringList{u"slide 200"_s, u"skin 0"_s} << QList<int>{0, 90, 0}
            << QStringList{Calls::attachRes(builtIn, 20), Calls::titleMenuBar()};
        // A plain look with a custom picture is stored as it stands, and 确认 makes no skin call.
        QTest::newRow("hue and custom picture")
            << plainAt90 << QStringList{u"slide 250"_s, u"background 1"_s} << QList<int>{-1, 250, 1}
            << QStringList{};
        // With nothing stored and nothing touched, 确认 still writes all three keys at their shown
        // values.
        QTest::newRow("nothing stored yet")
            << Stored{} << QStringList{} << QList<int>{-1, 180, 0} << QStringList{};
    }

    void confirm()
    {
        QFETCH(Stored, stored);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, skinHueBackground);
        QFETCH(QStringList, calls);
        Fixture fixture(stored);
        fixture.open();
        fixture.act(steps);
        // 按钮1 is 确认.
        fixture.closeWith(u"按钮1"_s);
        QCOMPARE((QList<int>{fixture.stored(Config::skinKey), fixture.stored(Config::hueKey),
                             fixture.stored(Config::backgroundKey)}),
                 skinHueBackground);
        // Only calls made by 确认 itself are left, since closeWith cleared the earlier previews.
        QCOMPARE(fixture.home.skin.described(), calls);
    }

    // The count of automatic backups is shown, and stored by 确认 once it differs from the
    // one in effect; 0 reads as no backups.
    void keptBackups_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("afterwards"); // in 配置.ini
        // Shown 10 and left at 10 equals the value in effect, so the key stays absent.
        QTest::newRow("default left alone") << Stored{} << 10 << 10 << absent;
        QTest::newRow("default changed") << Stored{} << 10 << 3 << 3;
        // 5 stored and changed to 0 stores 0, which means no backups.
        QTest::newRow("turned off") << Stored{{Config::keptBackupsKey, 5}} << 5 << 0 << 0;
    }
    void keptBackups()
    {
        QFETCH(Stored, stored);
        QFETCH(int, shown);
        QFETCH(int, chosen);
        QFETCH(int, afterwards);
        Fixture fixture(stored);
        fixture.open();
        // The spin box showing the automatic backup count.
        auto *count = fixture.find<QSpinBox>(u"数值框_自动备份"_s);
        QCOMPARE(count->value(), shown);
        count->setValue(chosen);
        if (chosen == 0)
            QCOMPARE(count->text(), u"不备份"_s);
        fixture.closeWith(u"按钮1"_s);
        QCOMPARE(fixture.stored(Config::keptBackupsKey), afterwards);
    }

    void cancel_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("calls"); // made by 取消
        QTest::addColumn<QSize>("shown");       // afterwards; empty: an empty box
        const Stored plainAt90{{Config::skinKey, 1}, {Config::hueKey, 90}};
        // Built-in skin and built-in picture stored, so cancelling restores the 678 × 396 built-in
        // picture.
        const Stored builtInPictureAndSkin{{Config::skinKey, 0}, {Config::backgroundKey, 0}};
        // 取消 restores the stored look: skin 1 carries no resource (0 bytes) and hue 90 is a shift
        // of 90 − 180 = −90.
        QTest::newRow("slider moved")
            << plainAt90 << QStringList{u"slide 200"_s}
            << QStringList{Calls::attachRes(0, -90), Calls::titleMenuBar()} << marker;
        QTest::newRow("built-in skin chosen")
            << plainAt90 << QStringList{u"skin 0"_s}
            << QStringList{Calls::attachRes(0, -90), Calls::titleMenuBar()} << marker;
        // Nothing previewed away from the stored look, so 取消 makes no skin call.
        QTest::newRow("built-in skin left as it was")
            << Stored{{Config::skinKey, 0}, {Config::hueKey, 90}} << QStringList{} << QStringList{}
            << marker;
        // The custom picture is previewed, then 取消 shows the stored built-in picture, 678 × 396,
        // again.
        QTest::newRow("custom picture previewed")
            << builtInPictureAndSkin << QStringList{u"background 1"_s} << QStringList{}
            << QSize(678, 396);
        // With no custom picture file, the stored entry 1 restores an empty box.
        QTest::newRow("built-in picture previewed, no custom one")
            << Stored{{Config::skinKey, 0}, {Config::backgroundKey, 1}}
            << QStringList{u"background 0"_s} << QStringList{} << QSize();
        // Switching away and back still ends with the built-in picture, and no skin call is made.
        QTest::newRow("picture switched and back")
            << builtInPictureAndSkin << QStringList{u"background 1"_s, u"background 0"_s}
            << QStringList{} << QSize(678, 396);
    }

    void cancel()
    {
        QFETCH(Stored, stored);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, calls);
        QFETCH(QSize, shown);
        Fixture fixture(stored);
        // A byte snapshot of 配置.ini, compared after 取消 to prove nothing was stored.
        const QByteArray config = Files::readAll(fixture.home.context.configPath());
        fixture.open();
        fixture.act(steps);
        // 按钮2 is 取消.
        fixture.closeWith(u"按钮2"_s);
        QCOMPARE(fixture.home.skin.described(), calls);
        QCOMPARE(fixture.shownBackground(), shown);
        QCOMPARE(Files::readAll(fixture.home.context.configPath()), config);
    }

    void switchingBackgroundPreviews()
    {
        Fixture fixture({});
        fixture.open();
        auto *choose = fixture.find<QPushButton>(u"按钮_选择"_s);
        // No picture chosen yet: the box is empty.
        fixture.act(u"background 1"_s);
        // Entry 1 with no custom file sends an empty preview and enables 按钮_选择 for picking one.
        QCOMPARE(fixture.shownBackground(), QSize());
        QVERIFY(choose->isEnabled());
        fixture.act(u"background 0"_s);
        // Entry 0 previews the built-in 678 × 396 picture and disables 按钮_选择.
        QCOMPARE(fixture.shownBackground(), QSize(678, 396));
        QVERIFY(!choose->isEnabled());
    }

    void chooseBackground_data()
    {
        QTest::addColumn<QByteArray>("source"); // the chosen file's bytes
        QTest::addColumn<bool>("pipe");         // the chosen file is a pipe instead
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QSize>("shown");     // afterwards; empty: an empty box
        QTest::addColumn<QString>("refusal"); // the message, %1 the chosen file
        // A GIF is copied as it is and shown at its 1 × 1 size.
        QTest::newRow("gif") << gif << false << true << true << QSize(1, 1) << QString();
        QTest::newRow("bmp") << picture("BMP", QSize(4, 3)) << false << true << true << QSize(4, 3)
                             << QString();
        // Bytes that decode to no picture are still copied, but the box ends up empty.
        QTest::newRow("not a picture")
            << QByteArray("hello") << false << true << true << QSize() << QString();
        // A cancelled file dialog copies nothing and leaves the marker in the box.
        QTest::newRow("dialog cancelled") << gif << false << false << false << marker << QString();
        // Empty source means the chosen file is never created, so reading it fails and the window
        // shows this error.
        QTest::newRow("file gone")
            << QByteArray() << false << true << false << marker << u"无法读取文件 %1。"_s;
        // The window refuses a FIFO before reading from it, so nothing is copied.
        QTest::newRow("a pipe") << QByteArray() << true << true << false << marker
                                << u"%1 不是普通文件，不能读取。"_s;
    }

    void chooseBackground()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, pipe);
        QFETCH(bool, confirmed);
        QFETCH(bool, copied);
        QFETCH(QSize, shown);
        QFETCH(QString, refusal);
        // Background entry 1 is stored, so 按钮_选择 starts enabled.
        Fixture fixture({{Config::backgroundKey, 1}});
        const QString target = Pictures::customBackgroundPath(fixture.home.context);
        // A 2 × 2 PNG already at the custom background path shows whether the choice replaced it.
        const QByteArray previous = picture("PNG", QSize(2, 2));
        QVERIFY(Files::writeAll(target, previous));
        const QString chosen = fixture.home.path(u"我的图片.gif"_s);
        // Left unwritten for empty source, which is how the file-gone and pipe rows get no regular
        // file there.
        if (!source.isEmpty())
            QVERIFY(Files::writeAll(chosen, source));
        // mkfifo puts a named pipe with mode 0600 at the chosen path; 0 means it was created.
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
        // The refusal message names the chosen file with the platform's separators.
        if (!refusal.isEmpty())
            fixture.home.dialogs.expect(refusal.arg(QDir::toNativeSeparators(chosen)),
                                        Dialogs::Icon::Error);
        // Queues the file dialog's answer: whether it was confirmed, and the path returned.
        fixture.home.dialogs.expectFile({confirmed, chosen});
        fixture.open();
        fixture.click(u"按钮_选择"_s);

        QVERIFY(fixture.home.dialogs.done());
        // value(0) gives a default request when none was made, so the comparisons below fail
        // instead of reading past the list.
        const Dialogs::FileRequest request = fixture.home.dialogs.fileRequests().value(0);
        QCOMPARE(request.kind, Dialogs::FileRequest::Kind::Open);
        QCOMPARE(request.title, u"选择作为背景的图片"_s);
        QCOMPARE(request.filter, u"图片文件 (*.bmp *.jpg *.jpeg *.gif);;所有文件 (*.*)"_s);
        QCOMPARE(request.defaultSuffix, u"jpg"_s);
        // The target holds the source bytes when copied, whatever the source's format, otherwise
        // the earlier PNG.
        QCOMPARE(Files::readAll(target), copied ? source : previous);
        QCOMPARE(fixture.shownBackground(), shown);
        // Exactly one file in the database directory mentions background, named background.jpg, so
        // a copy never leaves a second one with another suffix.
        QCOMPARE(filesIn(fixture.home.context.databaseDir()).filter(u"background"_s),
                 QStringList{u"background.jpg"_s});
    }

    void passwordMessages_data()
    {
        QTest::addColumn<QString>("sessionUser");
        QTest::addColumn<QStringList>("typed"); // old, new, repeated
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("afterwards"); // the three boxes
        QTest::addColumn<QString>("focus");          // empty: not checked
        const QString wrongOld = u"原始密码验证失败！！"_s;
        // 小红 has a session but no entry in the store; the boxes keep their text and focus is not
        // checked.
        QTest::newRow("user not in the store")
            << u"小红"_s << QStringList{password, u"x"_s, u"x"_s} << u"找不到该用户！！"_s
            << QStringList{password, u"x"_s, u"x"_s} << QString();
        // A wrong old password clears only the old box and moves focus there.
        QTest::newRow("wrong old password")
            << user << QStringList{u"abc"_s, u"x"_s, u"x"_s} << wrongOld
            << QStringList{QString(), u"x"_s, u"x"_s} << passwordBoxes[0];
        // A trailing space makes the old password wrong, and the old password is checked before
        // the empty new box.
        QTest::newRow("old password checked first, blanks count")
            << user << QStringList{password + u' ', QString(), u"y"_s} << wrongOld
            << QStringList{QString(), QString(), u"y"_s} << passwordBoxes[0];
        // An empty new password leaves all three boxes as typed and focuses the new one.
        QTest::newRow("no new password")
            << user << QStringList{password, QString(), u"y"_s} << u"请输入新密码！！"_s
            << QStringList{password, QString(), u"y"_s} << passwordBoxes[1];
        // The repeat must match exactly, so "New" against "new" clears both new boxes.
        QTest::newRow("repeated password differs in case")
            << user << QStringList{password, u"new"_s, u"New"_s}
            << u"两次密码输入不一致！请重新输入！！"_s
            << QStringList{password, QString(), QString()} << passwordBoxes[1];
    }

    // A refused change keeps the window open, with the settings stored already.
    void passwordMessages()
    {
        QFETCH(QString, sessionUser);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, afterwards);
        QFETCH(QString, focus);
        // The session user decides whose password the window looks up.
        Fixture fixture({}, sessionUser);
        fixture.open();
        // Ticking the check box enables the three boxes, so setText reaches editable fields.
        fixture.find<QCheckBox>(u"选择框_用户"_s)->click();
        for (int box = 0; box < passwordBoxes.size(); ++box)
            fixture.find<QLineEdit>(passwordBoxes[box])->setText(typed[box]);
        fixture.home.dialogs.expect(message, Dialogs::Icon::Error);
        fixture.click(u"按钮1"_s);

        QVERIFY(fixture.home.dialogs.done());
        QVERIFY(fixture.window && fixture.window->isVisible());
        QStringList texts;
        for (const QString &name : passwordBoxes)
            texts.append(fixture.find<QLineEdit>(name)->text());
        QCOMPARE(texts, afterwards);
        if (!focus.isEmpty())
            QCOMPARE(fixture.window->focusWidget()->objectName(), focus);
        // With nothing stored, the skin key would read as absent; −1 shows 确认 wrote the settings
        // before refusing the password.
        QCOMPARE(fixture.stored(Config::skinKey), -1);
        // The refused change leaves the stored password as it was.
        QVERIFY(UserAccounts(fixture.home.context).check(user, password));
    }

    // What 确认 stored before the password was refused is what 取消 keeps.
    void cancelAfterRefusedPasswordKeepsTheStoredLook()
    {
        Fixture fixture({{Config::skinKey, 1}, {Config::hueKey, 90}});
        fixture.open();
        // The slider moves to 250 from the stored 90.
        fixture.act(u"slide 250"_s);
        fixture.find<QCheckBox>(u"选择框_用户"_s)->click();
        // The password boxes are left empty, so the old password check fails.
        fixture.home.dialogs.expect(u"原始密码验证失败！！"_s, Dialogs::Icon::Error);
        fixture.click(u"按钮1"_s);
        QVERIFY(fixture.home.dialogs.done());
        fixture.closeWith(u"按钮2"_s);
        // 确认 already stored hue 250, so 取消 finds nothing to restore and makes no skin call.
        QVERIFY(fixture.home.skin.calls.isEmpty());
        QCOMPARE(fixture.stored(Config::hueKey), 250);
    }

    // Settings that cannot be stored are not applied either; the window stays open.
    void confirmThatCannotStore()
    {
        Fixture fixture({});
        fixture.open();
        // A directory at the config file's path makes every write to 配置.ini fail.
        QVERIFY(QDir().mkpath(fixture.home.context.configPath()));
        // The write is tried here only to get the same error text the window will show.
        const Outcome refused = Config::write(fixture.home.context, Config::skinKey, -1);
        QVERIFY(!refused);
        fixture.home.dialogs.expect(refused.error(), Dialogs::Icon::Error);
        fixture.act(u"slide 250"_s);
        // Only the calls 确认 makes are counted, not the slider's preview.
        fixture.home.skin.calls.clear();
        fixture.click(u"按钮1"_s);
        QVERIFY(fixture.home.dialogs.done());
        QVERIFY(fixture.window->isVisible());
        // The slid hue is neither stored nor applied.
        QVERIFY(fixture.home.skin.calls.isEmpty());
    }

    void newPasswordLogsIn()
    {
        // The new password holds a space and non-ASCII characters, so both must survive storing.
        const QString newPassword = u"新密码 1"_s;
        Fixture fixture({});
        fixture.open();
        fixture.find<QCheckBox>(u"选择框_用户"_s)->click();
        const QStringList typed = {password, newPassword, newPassword};
        for (int box = 0; box < passwordBoxes.size(); ++box)
            fixture.find<QLineEdit>(passwordBoxes[box])->setText(typed[box]);
        fixture.home.dialogs.expect(u"密码修改成功！"_s, Dialogs::Icon::Information);
        fixture.click(u"按钮1"_s);
        QVERIFY(fixture.home.dialogs.done());
        QTRY_VERIFY(fixture.window.isNull());

        // The old password must now be refused and the new one accepted.
        for (const QString &typedAtLogin : {password, newPassword}) {
            const bool accepted = typedAtLogin == newPassword;
            Held<LoginWindow> login(new LoginWindow(fixture.home.context));
            QSignalSpy loggedIn(login.get(), &LoginWindow::loggedIn);
            login->findChild<QLineEdit *>(u"编辑框_密码"_s)->setText(typedAtLogin);
            if (!accepted)
                fixture.home.dialogs.expect(u"密码错误！！"_s, Dialogs::Icon::Error);
            login->findChild<QPushButton *>(u"按钮_登陆"_s)->click();
            QVERIFY(fixture.home.dialogs.done());
            // loggedInUser gives an empty name when the spy caught no loggedIn signal.
            QCOMPARE(loggedInUser(loggedIn), accepted ? user : QString());
        }
    }

    void checkBoxTogglesOnlyThePasswordBoxes()
    {
        Fixture fixture({});
        SettingsWindow *window = fixture.open();
        auto *check = fixture.find<QCheckBox>(u"选择框_用户"_s);
        // Names every enabled widget other than the check box and the password boxes, so a toggle
        // that touched anything else would change the list.
        const auto enabledOthers = [window, check] {
            QStringList names;
            for (const QWidget *widget : window->findChildren<QWidget *>())
                if (widget != check && !passwordBoxes.contains(widget->objectName()) &&
                    widget->isEnabled())
                    names.append(widget->objectName());
            return names;
        };
        const QStringList before = enabledOthers();

        for (const bool on : {true, false, true}) {
            // A real mouse press near the left edge at half height toggles the box as a person
            // would.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
            QCOMPARE(check->isChecked(), on);
            for (const QString &name : passwordBoxes)
                QCOMPARE(fixture.find<QLineEdit>(name)->isEnabled(), on);
            // The rest of the window stays as enabled as before any toggle.
            QCOMPARE(enabledOthers(), before);
        }
    }
};

ORDANU_GUI_TEST_MAIN(SettingsWindowTest)

#include "test_settingswindow.moc"
