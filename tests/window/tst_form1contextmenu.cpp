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
#include <QSet>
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
    // The menus that have painted, whenever they opened.
    QSet<QObject*> m_paintedMenus;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QMenu*>(watched))
            m_paintedMenus.insert(watched);
        return false;
    }

    // A right click where the field is drawn, by the X server's pointer, once
    // the field knows the pointer is over it; then waits until the menu is on
    // the screen and painted.
    void openMenuOf(QWidget* field, QMenu*& menu)
    {
        const QPoint centre = field->mapToGlobal(field->rect().center()) * field->devicePixelRatioF();
        desktop::xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
        QTRY_VERIFY2_WITH_TIMEOUT(field->underMouse(), "the pointer comes over the field", desktop::kPatienceMs);
        m_paintedMenus.clear();
        desktop::xdotool({"click", "3"});
        QTRY_VERIFY2_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())),
                                  "a right click opens a menu", desktop::kPatienceMs);
        QVERIFY2(QTest::qWaitForWindowExposed(menu, desktop::kPatienceMs), "the menu shows on the screen");
        QTRY_VERIFY2_WITH_TIMEOUT(m_paintedMenus.contains(menu), "the menu paints", desktop::kPatienceMs);
    }

    // The window with the open menu as the screen shows it, kept where the
    // test run keeps its pictures.
    void keepPicture(const QMenu* menu, const QString& name)
    {
        const QString folder = qEnvironmentVariable("PYTAGORAS_SHOT_DIR");
        if (folder.isEmpty())
            return;
        const QRect area = (m_form->frameGeometry() | menu->geometry()).adjusted(-4, -4, 4, 4);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QDir(folder).filePath(name));
    }

private slots:
    void initTestCase()
    {
        // Sees every paint, so that none is missed before a menu is found.
        QApplication::instance()->installEventFilter(this);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form, desktop::kPatienceMs));
        m_form->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_form->isActiveWindow(), desktop::kPatienceMs);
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
            QStringLiteral("Späť"),          QStringLiteral("Znovu"),  QStringLiteral("Vystrihnúť"),
            QStringLiteral("Kopírovať"),     QStringLiteral("Vložiť"), QStringLiteral("Odstrániť"),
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
