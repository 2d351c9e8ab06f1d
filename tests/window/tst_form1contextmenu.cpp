// SPDX-License-Identifier: MIT
// A field's context menu under a Slovak locale: the application object loads
// Qt's own translations at start-up, so the menu a right click opens reads
// Slovak, not English. Runs with LC_ALL=sk_SK.UTF-8 (see CMakeLists.txt).
#include "unit1/qt/tform1.h"

#include "appshell/tapplication.h"

#include "desktopdriver.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTest>

namespace {

// What a user reads of an entry: its text without the access key's "&" and
// without the shortcut after the tab.
QString shownText(const QAction* action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

}  // namespace

class Form1ContextMenu : public QObject {
    Q_OBJECT

public:
    explicit Form1ContextMenu(TForm1* form) : m_form(form) {}

private:
    TForm1* m_form;

    // A right click where the field is drawn, by the X server's pointer.
    void openMenuOf(QWidget* field, QMenu*& menu)
    {
        const QPoint centre = field->mapToGlobal(field->rect().center()) * field->devicePixelRatioF();
        desktop::xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
        QTest::qWait(50);
        desktop::xdotool({"click", "3"});
        QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())), 5000);
        QTRY_VERIFY(menu->isVisible());
    }

    // The window with the open menu as the screen shows it, kept where the
    // test run keeps its pictures.
    void keepPicture(const QMenu* menu, const QString& name)
    {
        const QString folder = qEnvironmentVariable("PYTAGORAS_SHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(200);  // the menu's first paint
        const QRect area = (m_form->frameGeometry() | menu->geometry()).adjusted(-4, -4, 4, 4);
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QDir(folder).filePath(name));
    }

private slots:
    void initTestCase()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_form->activateWindow();
        QTRY_VERIFY(m_form->isActiveWindow());
    }

    void fieldMenuReadsSlovak_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("Edit1, empty") << "Edit1" << QString();
        QTest::newRow("Edit3, with a number") << "Edit3" << QStringLiteral("12,5");
    }

    void fieldMenuReadsSlovak()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        auto* edit = m_form->findChild<TEdit*>(field);
        QVERIFY(edit);
        edit->setText(text);
        QMenu* menu = nullptr;
        openMenuOf(edit, menu);
        if (QTest::currentTestFailed())
            return;

        QStringList entries;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << shownText(action);
        keepPicture(menu, QStringLiteral("form1-contextmenu-sk-%1.png").arg(field));
        menu->close();
        edit->clear();

        // Undo, Redo, Cut, Copy, Paste, Delete, Select All, as Qt's Slovak
        // catalogue has them.
        const QStringList slovak = {
            QStringLiteral("Späť"),     QStringLiteral("Znovu"),     QStringLiteral("Vystrihnúť"),
            QStringLiteral("Kopírovať"), QStringLiteral("Vložiť"),   QStringLiteral("Odstrániť"),
            QStringLiteral("Vybrať všetko"),
        };
        QCOMPARE(entries, slovak);
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1ContextMenu test(Form1);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1contextmenu.moc"
