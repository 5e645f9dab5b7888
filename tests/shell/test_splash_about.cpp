/*
 * Checks the splash window, the about window and the project page link both rely on. The splash
 * tests read its labels by object name and its single-shot timer, then shorten the timer to 1 ms.
 * That shows the splash emits finished once, while still visible, and then deletes itself. The
 * about tests compare the title, the first two paragraphs of the description, both joined by CRLF
 * and split into blocks of the read-only text box, and each link's caption, visibility and target
 * against ProjectPage::url(). Windows are held in QPointer so a test can tell when one has been
 * destroyed.
 */
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "platform/version.h"
#include "shell/aboutwindow.h"
#include "shell/projectpage.h"
#include "shell/splashwindow.h"

#include "guitestmain.h"

using namespace Qt::StringLiterals;

class SplashAboutTest : public QObject
{
    Q_OBJECT
private slots:
    void splashShowsVersionAndRunsItsTimer()
    {
        QPointer<SplashWindow> splash = new SplashWindow;
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash->findChild<QLabel *>(u"透明标签_版本"_s)->text(), u"V "_s + programVersion);
        QCOMPARE(splash->findChild<QLabel *>(u"透明标签1"_s)->text(), u"系统加载中。。。"_s);
        QVERIFY(!splash->findChild<QLabel *>(u"透明标签_作者"_s)->text().isEmpty());
        QVERIFY(!splash->findChild<QLabel *>(u"图片框1"_s)->pixmap().isNull());

        auto *timer = splash->findChild<QTimer *>(u"时钟1"_s);
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        // The splash stays up for three seconds before handing over.
        QCOMPARE(timer->interval(), 3000);
        delete splash;
    }

    void splashHandsOverOnceWhenItsTimeIsUp()
    {
        QPointer<SplashWindow> splash = new SplashWindow;
        splash->show();
        QSignalSpy finished(splash.data(), &SplashWindow::finished);
        // The handover happens while the splash is still on screen, so the program always
        // has a window.
        bool visibleAtHandover = false;
        connect(splash, &SplashWindow::finished, this,
                [&] { visibleAtHandover = splash->isVisible(); });

        auto *timer = splash->findChild<QTimer *>(u"时钟1"_s);
        // Restarting with 1 ms keeps single-shot behaviour; QTRY_VERIFY then waits for the
        // QPointer to turn null once the splash is gone.
        timer->start(1); // the real period, shortened
        QTRY_VERIFY(!splash);
        // The spy counts one emission, so the handover happens once and not again on deletion.
        QCOMPARE(finished.size(), 1);
        QVERIFY(visibleAtHandover);
    }

    void aboutTexts()
    {
        QPointer<AboutWindow> about = new AboutWindow;
        QCOMPARE(about->windowTitle(), u"关于.."_s);
        QCOMPARE(about->findChild<QLabel *>(u"标签_共享软件名称文本"_s)->text(), u"Ordanu"_s);
        QCOMPARE(about->findChild<QLabel *>(u"标签_版本文本"_s)->text(),
                 u"版本:"_s + programVersion);
        QVERIFY(!about->findChild<QLabel *>(u"图片框"_s)->pixmap().isNull());
        QVERIFY(!about->findChild<QLabel *>(u"图片框1"_s)->pixmap().isNull());

        const QString first =
            u"  本工具是一款免费，绿色，简洁，易用的家庭记账软件。相比较同类软件，它没有冗余的功能，仅提供常用的收入，支出的记账功能，并提供查询统计功能。简洁易用，是个人、家庭用户的首选。软件是单机版，支持多用户使用。"_s;
        const QString second =
            u"  背景图片可更换,多种查询方式,查询结果可导出为Excel和CSV文件，按天、月、年统计功能"_s;
        // startsWith lets further text follow the two paragraphs.
        QVERIFY(AboutWindow::description().startsWith(first + u"\r\n"_s + second + u"\r\n"_s));

        const auto *text = about->findChild<QPlainTextEdit *>(u"版权文本框"_s);
        QVERIFY(text->isReadOnly());
        // The CRLF separators split the text box's document into one block per paragraph.
        QCOMPARE(text->document()->firstBlock().text(), first);
        QCOMPARE(text->document()->firstBlock().next().text(), second);
        delete about;
    }

    void aboutLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("download") << u"超级链接框_1"_s << u"下载地址"_s << false;
        QTest::newRow("download 2") << u"超级链接框_2"_s << u"下载地址2"_s << true;
        QTest::newRow("download 3") << u"超级链接框_3"_s << u"下载地址3"_s << true;
        QTest::newRow("custom") << u"超级链接框_4"_s << u"软件定制"_s << false;
        QTest::newRow("custom 2") << u"超级链接框_5"_s << u"软件定制2"_s << true;
        QTest::newRow("mail") << u"超级链接框"_s << u"按此联系作者"_s << false;
    }

    // Every link leads to the project page: the home page the build names, else the README
    // installed beside the program; never an address nobody keeps.
    void aboutLinks()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, hidden);
        QPointer<AboutWindow> about = new AboutWindow;
        // isVisible is only true for a shown window, so showing it first lets hidden links be told
        // apart.
        about->show();
        const auto *link = about->findChild<QLabel *>(name);
        QVERIFY(link);
        QCOMPARE(link->isVisible(), !hidden);
        QVERIFY(link->openExternalLinks());
        QTextDocument document;
        document.setHtml(link->text());
        QCOMPARE(document.toPlainText(), caption);
        // The link target is read from the first fragment's anchor, where the caption's href sits.
        const QTextCharFormat format = document.firstBlock().begin().fragment().charFormat();
        QCOMPARE(QUrl(format.anchorHref()), ProjectPage::url());
        delete about;
    }

    void projectPage()
    {
        const QUrl page = ProjectPage::url();
        // The placeholder host is refused; a local page must be the installed README, and any
        // other page must use https.
        QVERIFY(!page.host().endsWith(u"example.org"_s));
        if (page.isLocalFile())
            QVERIFY(page.toLocalFile().endsWith(u"/share/doc/ordanu/README.md"_s));
        else
            QCOMPARE(page.scheme(), u"https"_s);
    }
};

ORDANU_GUI_TEST_MAIN(SplashAboutTest)

#include "test_splash_about.moc"
