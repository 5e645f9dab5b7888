// Every window of the program against its Designer form: each control the form names is in
// the built window, and no caption is cut short, with and without the built-in skin.
#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include "appearance/qtskinlayer.h"
#include "appearance/skin.h"

#include "controlchecks.h"
#include "guitestmain.h"
#include "programwindows.h"

using namespace Qt::StringLiterals;

namespace {

const QString formsFolder = QStringLiteral(ORDANU_TEST_SOURCE_DIR "/../../src/forms/");

} // namespace

class FormsTest : public QObject
{
    Q_OBJECT
private slots:
    void everyFormMakesAWindow()
    {
        QStringList built;
        for (const Window &window : windows())
            built.append(window.form);
        built.removeDuplicates();
        built.sort();
        QCOMPARE(built, QDir(formsFolder).entryList({u"*.ui"_s}, QDir::Files, QDir::Name));
    }

    void windowsShowTheirWholeForm_data()
    {
        QTest::addColumn<int>("window");
        for (int index = 0; index < windows().size(); ++index) {
            const QString name = rowName(windows()[index]);
            QTest::newRow(qUtf8Printable(name)) << index;
        }
    }

    void windowsShowTheirWholeForm()
    {
        QFETCH(int, window);
        QtSkinLayer skin;
        // Last, after the program's windows are gone.
        const auto plainAgain = qScopeGuard([&] { skin.attachRes({}, 0, {}, 0, 0, 0); });
        Program program;
        QWidget *built = windows()[window].make(program);
        QVERIFY(built);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        checkFormControls(*built, formsFolder + windows()[window].form);
        checkCaptionsFit(*built);

        // The built-in skin, as a user turns it on while the window is open.
        const QByteArray resource = Skin::builtInResource();
        skin.attachRes(resource, resource.size(), {}, 0, 0, 0);
        checkCaptionsFit(*built);
        QVERIFY(program.home.dialogs.shown().isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(FormsTest)
#include "test_forms.moc"
