// SPDX-License-Identifier: MIT
// Keys, focus and clicks in the main window: the tab order, the arrows on the
// buttons, Enter in a field and on a button, whole-text selection on entry and
// the default-button look of the focused button.
#include "unit1/qt/tform1.h"

#include "appshell/tapplication.h"

#include "patience.h"

#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>

#include <memory>
#include <string>

namespace {

// Builds press-and-release pairs in the order written. The list names no widget, so the receiver
// is settled when the list is simulated, not when the row is made.
QTestEventList keys(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> strokes)
{
    QTestEventList list;
    for (const auto& [key, modifiers] : strokes)
        list.addKeyClick(key, modifiers);
    return list;
}

QTestEventList tabs(int count)
{
    QTestEventList list;
    for (int i = 0; i < count; ++i)
        list.addKeyClick(Qt::Key_Tab);
    return list;
}

// Answers by object name, so a failed comparison prints two readable names. With no focused
// widget, as before the window is active, it gives "(none)" rather than following a null pointer.
QString focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

}  // namespace

// Test object around one window that its test functions share. QtTest runs the private slots in
// the order they are declared, and focus and field texts carry over from one to the next, so a
// test sets up what it depends on; cleanup resets the click counts alone. The exception is
// firstShowSelectsTheFirstField, which reads the state left by the first show and has to stay
// first.
class Form1Input : public QObject {
    Q_OBJECT

public:
    explicit Form1Input(TForm1* form) : m_form(form) {}

private:
    // Finds a child at whatever depth by its object name. An unknown name gives null, and the
    // tests here use the result at once, so a name in a data row has to match a control exactly.
    QWidget* control(const QString& name) const { return m_form->findChild<QWidget*>(name); }

    // Sides the solve action accepts, so a click that does reach it finds
    // something to compute rather than an error box.
    void enterValidSides()
    {
        // As the window's instruction line asks, the zero marks the field to compute. With 3 and 4
        // given, the missing side is 5, since 9 + 16 = 25.
        m_form->Edit1->setText(QStringLiteral("3"));
        m_form->Edit2->setText(QStringLiteral("4"));
        m_form->Edit3->setText(QStringLiteral("0"));
    }

    // A key sent to whichever control has the focus at that moment.
    static void key(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    bool autoRepeat = false)
    {
        // The event is handled before sendEvent returns, so a test can check the state between
        // press and release. Its text is empty; the key code, the modifiers and the repeat flag
        // carry the meaning. A widget must have the focus when this is called.
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }

    // A click as a user makes it: through the window, which moves the focus.
    void click(QWidget* widget, QPoint at)
    {
        // The point is in the widget's own coordinates and mapTo shifts it to the window's. Qt
        // then finds the widget under it. windowHandle() needs the native window, which the show
        // in initTestCase brings about.
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(m_form, at));
    }
    void press(QWidget* widget, QPoint at)
    {
        // Needs a matching release; the pair lets a test look at the selection while the mouse
        // button is still down.
        QTest::mousePress(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(m_form, at));
    }
    void release(QWidget* widget, QPoint at)
    {
        QTest::mouseRelease(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(m_form, at));
    }

    TForm1* m_form;
    // Both recorders are null until initTestCase makes them. Tests compare counts, so a click that
    // comes twice or on the wrong button shows as well as a missing one.
    std::unique_ptr<QSignalSpy> m_clicks1;
    std::unique_ptr<QSignalSpy> m_clicks2;

private slots:
    void initTestCase()
    {
        // Text that is there before the first show, to see it selected then.
        m_form->Edit1->setText(QStringLiteral("12"));
        m_clicks1 = std::make_unique<QSignalSpy>(m_form->Button1, &QAbstractButton::clicked);
        m_clicks2 = std::make_unique<QSignalSpy>(m_form->Button2, &QAbstractButton::clicked);
        m_form->show();
        // Waits for an active window, not merely a visible one: until then Qt reports no focus
        // widget, and the keys are sent to that widget. If the wait fails, QtTest skips the test
        // functions.
        QVERIFY(QTest::qWaitForWindowActive(m_form, desktop::kPatienceMs));
    }

    // QtTest calls this after each data row too, so a row's counts start from zero.
    void cleanup()
    {
        m_clicks1->clear();
        m_clicks2->clear();
    }

    void firstShowSelectsTheFirstField()
    {
        QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Edit1"), desktop::kPatienceMs);
        QCOMPARE(m_form->Edit1->selectedText(), QStringLiteral("12"));
        // Still empty because no test has run before this one; later tests write sides into all
        // three fields.
        QCOMPARE(m_form->Edit2->text(), QString());
        QCOMPARE(m_form->Edit3->text(), QString());
    }

    void keysMoveTheFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("to");

        // One Tab is checked against tabOrder[0], Edit2; five against tabOrder[4], back on Edit1;
        // the sixth reaches Edit2 again. So the ring has five stops, and labels and picture are
        // not among them.
        const char* const tabOrder[] = {"Edit2", "Edit3", "Button1", "Button2", "Edit1", "Edit2"};
        for (int count = 1; count <= 6; ++count)
            QTest::addRow("%d Tab from Edit1", count) << "Edit1" << tabs(count) << tabOrder[count - 1];
        QTest::newRow("Shift+Tab from Edit1 wraps") << "Edit1" << keys({{Qt::Key_Tab, Qt::ShiftModifier}}) << "Button2";
        // Going backwards has two spellings in Qt, Tab with Shift and the separate key Backtab.
        // Both have to work.
        QTest::newRow("Backtab from Button1") << "Button1" << keys({{Qt::Key_Backtab, Qt::ShiftModifier}}) << "Edit3";
        QTest::newRow("Ctrl+Tab stays") << "Edit1" << keys({{Qt::Key_Tab, Qt::ControlModifier}}) << "Edit1";
        QTest::newRow("Alt+Tab stays") << "Edit2" << keys({{Qt::Key_Tab, Qt::AltModifier}}) << "Edit2";

        // On a button the arrows walk the same ring as Tab: Right and Down forward, Left and Up
        // back. Hence the last button leads to Edit1 and the first one back to Edit3.
        QTest::newRow("Right on Button2 wraps") << "Button2" << keys({{Qt::Key_Right, {}}}) << "Edit1";
        QTest::newRow("Down on Button2 wraps") << "Button2" << keys({{Qt::Key_Down, {}}}) << "Edit1";
        QTest::newRow("Left on Button1") << "Button1" << keys({{Qt::Key_Left, {}}}) << "Edit3";
        QTest::newRow("Up on Button1") << "Button1" << keys({{Qt::Key_Up, {}}}) << "Edit3";
        QTest::newRow("Right on Button1") << "Button1" << keys({{Qt::Key_Right, {}}}) << "Button2";
        QTest::newRow("Left on Button2") << "Button2" << keys({{Qt::Key_Left, {}}}) << "Button1";
        // Keypad arrows carry KeypadModifier, which must be disregarded, whereas Shift and Ctrl in
        // the rows below turn the focus move off.
        QTest::newRow("keypad Down on Button1") << "Button1" << keys({{Qt::Key_Down, Qt::KeypadModifier}}) << "Button2";
        QTest::newRow("Shift+Right on Button1 stays")
            << "Button1" << keys({{Qt::Key_Right, Qt::ShiftModifier}}) << "Button1";
        QTest::newRow("Ctrl+Up on Button1 stays")
            << "Button1" << keys({{Qt::Key_Up, Qt::ControlModifier}}) << "Button1";

        // Arrows in a field move its caret only.
        QTest::newRow("Down in Edit1 stays") << "Edit1" << keys({{Qt::Key_Down, {}}}) << "Edit1";
        QTest::newRow("Up in Edit3 stays") << "Edit3" << keys({{Qt::Key_Up, {}}}) << "Edit3";
        QTest::newRow("Right, Left in Edit2 stay")
            << "Edit2" << keys({{Qt::Key_Right, {}}, {Qt::Key_Left, {}}}) << "Edit2";

        // These rows lean on the test's visibility check as well: Escape closes an ordinary
        // QDialog, and here the window has to stay open.
        QTest::newRow("Escape in Edit1 stays") << "Edit1" << keys({{Qt::Key_Escape, {}}}) << "Edit1";
        QTest::newRow("Escape on Button1 stays") << "Button1" << keys({{Qt::Key_Escape, {}}}) << "Button1";
    }

    void keysMoveTheFocus()
    {
        QFETCH(QString, from);
        QFETCH(QTestEventList, events);
        QFETCH(QString, to);
        enterValidSides();
        control(from)->setFocus(Qt::OtherFocusReason);
        // Confirms the starting point, so a control that refused the focus is not mistaken for a
        // key that moved it wrongly.
        QCOMPARE(focusName(), from);
        events.simulate(nullptr);  // each event to the control focused at the time
        QCOMPARE(focusName(), to);
        QCOMPARE(m_clicks1->count() + m_clicks2->count(), 0);
        QVERIFY(m_form->isVisible());
    }

    void enterInAFieldSelectsItsTextOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("focusedBefore");
        // The key travels as an int and is cast back in the test. Key_Return is the main Enter
        // key, Key_Enter the keypad's.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << "Edit1"
                               << "Edit2" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << "Edit2"
                                      << "Edit1" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("Shift+Enter") << "Edit3"
                                     << "Edit1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Enter") << "Edit1"
                                    << "Edit3" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
        // A button that had the focus just before is no default button any more.
        QTest::newRow("after Button1") << "Edit3"
                                       << "Button1" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("after Button2") << "Edit1"
                                       << "Button2" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    }

    void enterInAFieldSelectsItsTextOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, focusedBefore);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        enterValidSides();
        auto* edit = qobject_cast<TEdit*>(control(field));
        const QString text = edit->text();
        // Focus goes elsewhere first so that the field is really entered; setFocus on a widget
        // that already has the focus sends no focus event.
        control(focusedBefore)->setFocus(Qt::OtherFocusReason);
        edit->setFocus(Qt::OtherFocusReason);
        // Moves the caret to the end without marking, which drops a selection left by entry.
        // Otherwise the selection found later might not come from the key.
        edit->end(false);
        QVERIFY(!edit->hasSelectedText());

        // The class name is needed because the local variable key, fetched from the row, hides the
        // member function.
        Form1Input::key(QEvent::KeyPress, Qt::Key(key), modifiers);
        QVERIFY2(!edit->hasSelectedText(), "the release selects, not the press");
        Form1Input::key(QEvent::KeyRelease, Qt::Key(key), modifiers);
        QCOMPARE(edit->selectedText(), text);
        QCOMPARE(edit->text(), text);
        QCOMPARE(focusName(), field);
        QCOMPARE(m_clicks1->count(), 0);
        QCOMPARE(m_clicks2->count(), 0);
    }

    void keysOnAButtonPressItOnRelease_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Clicks due after the release: 1 for bare Enter or Space, the keypad's Enter counting as
        // bare, and 0 with Shift or Ctrl held or for Escape.
        QTest::addColumn<int>("clicks");
        QTest::newRow("Enter on Button1") << "Button1" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("Enter on Button2") << "Button2" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("keypad Enter") << "Button1" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                      << 1;
        QTest::newRow("Space") << "Button1" << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("Shift+Enter") << "Button1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                     << 0;
        QTest::newRow("Ctrl+Enter") << "Button2" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                    << 0;
        QTest::newRow("Escape") << "Button1" << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 0;
    }

    void keysOnAButtonPressItOnRelease()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, clicks);
        enterValidSides();
        control(button)->setFocus(Qt::OtherFocusReason);
        QSignalSpy* pressed = button == "Button1" ? m_clicks1.get() : m_clicks2.get();
        QSignalSpy* other = button == "Button1" ? m_clicks2.get() : m_clicks1.get();

        Form1Input::key(QEvent::KeyPress, Qt::Key(key), modifiers);
        QCOMPARE(pressed->count(), 0);
        Form1Input::key(QEvent::KeyRelease, Qt::Key(key), modifiers);
        QCOMPARE(pressed->count(), clicks);
        QCOMPARE(other->count(), 0);
        QCOMPARE(focusName(), button);
    }

    void heldEnterPressesOnce()
    {
        enterValidSides();
        m_form->Button1->setFocus(Qt::OtherFocusReason);
        key(QEvent::KeyPress, Qt::Key_Return);
        // The window system repeats a held key as release-press pairs.
        for (int i = 0; i < 3; ++i) {
            // The last argument marks the event as a repeat. A button that took these for real
            // releases would have clicked three times by the end of the loop.
            key(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, true);
            key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true);
        }
        QCOMPARE(m_clicks1->count(), 0);
        key(QEvent::KeyRelease, Qt::Key_Return);
        QCOMPARE(m_clicks1->count(), 1);
    }

    void enterReleasedOnAnotherControlPressesNothing_data()
    {
        QTest::addColumn<QString>("pressedOn");
        QTest::addColumn<QString>("releasedOn");
        QTest::newRow("field to button") << "Edit3"
                                         << "Button1";
        QTest::newRow("button to button") << "Button1"
                                          << "Button2";
    }

    void enterReleasedOnAnotherControlPressesNothing()
    {
        QFETCH(QString, pressedOn);
        QFETCH(QString, releasedOn);
        enterValidSides();
        control(pressedOn)->setFocus(Qt::OtherFocusReason);
        key(QEvent::KeyPress, Qt::Key_Return);
        control(releasedOn)->setFocus(Qt::OtherFocusReason);
        // This release reaches a control that saw no press. A button that acted on the release
        // alone would click here in both rows.
        key(QEvent::KeyRelease, Qt::Key_Return);
        QCOMPARE(m_clicks1->count() + m_clicks2->count(), 0);
    }

    void enteringAFieldByKeyboardSelectsItsText_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("field");
        QTest::newRow("Tab into Edit2") << "Edit1" << tabs(1) << "Edit2";
        QTest::newRow("Shift+Tab into Edit3") << "Button1" << keys({{Qt::Key_Tab, Qt::ShiftModifier}}) << "Edit3";
        QTest::newRow("Right from Button2 into Edit1") << "Button2" << keys({{Qt::Key_Right, {}}}) << "Edit1";
    }

    void enteringAFieldByKeyboardSelectsItsText()
    {
        QFETCH(QString, from);
        QFETCH(QTestEventList, events);
        QFETCH(QString, field);
        auto* edit = qobject_cast<TEdit*>(control(field));
        edit->setText(QStringLiteral("12,5"));
        control(from)->setFocus(Qt::OtherFocusReason);
        events.simulate(nullptr);
        QCOMPARE(focusName(), field);
        QCOMPARE(edit->selectedText(), QStringLiteral("12,5"));
        // Typing shows that the selection is in force: 7 replaces it. With a bare caret at the
        // end, the text would become "12,57".
        QTest::keyClick(edit, Qt::Key_7);
        QCOMPARE(edit->text(), QStringLiteral("7"));
    }

    void leftClickIntoAFieldSelectsItsTextOnRelease()
    {
        TEdit* edit = m_form->Edit2;
        edit->setText(QStringLiteral("123456"));
        m_form->Edit1->setFocus(Qt::OtherFocusReason);
        const QPoint middle = edit->rect().center();

        press(edit, middle);
        QCOMPARE(focusName(), QStringLiteral("Edit2"));
        QVERIFY2(!edit->hasSelectedText(), "a left press selects nothing on entry");
        release(edit, middle);
        QCOMPARE(edit->selectedText(), QStringLiteral("123456"));

        // While the field keeps the focus, a click only places the caret.
        click(edit, QPoint(4, middle.y()));
        QVERIFY(!edit->hasSelectedText());
        QCOMPARE(edit->cursorPosition(), 0);

        // Leaving the field forgets the entry: the next click selects again.
        QTest::keyClick(edit, Qt::Key_Tab);
        // The same point as in the click before, but Tab has taken the focus away in between, so
        // the whole text is selected instead of the caret going to 0.
        click(edit, QPoint(4, middle.y()));
        QCOMPARE(edit->selectedText(), QStringLiteral("123456"));
        QCOMPARE(edit->text(), QStringLiteral("123456"));
    }

    void rightClickIntoAFieldSelectsItsTextAtOnce()
    {
        TEdit* edit = m_form->Edit3;
        edit->setText(QStringLiteral("5"));
        // The field's own menu would open a modal loop here; it has no part in this.
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        m_form->Edit1->setFocus(Qt::OtherFocusReason);
        QTest::mousePress(m_form->windowHandle(), Qt::RightButton, Qt::NoModifier, edit->geometry().center());
        // Kept for later, not compared here: a failing QCOMPARE leaves the function at once, and
        // the field would stay without its context menu for the tests that follow.
        const QString selectedOnPress = edit->selectedText();
        QTest::mouseRelease(m_form->windowHandle(), Qt::RightButton, Qt::NoModifier, edit->geometry().center());
        edit->setContextMenuPolicy(Qt::DefaultContextMenu);

        QCOMPARE(focusName(), QStringLiteral("Edit3"));
        QCOMPARE(selectedOnPress, QStringLiteral("5"));
        QCOMPARE(edit->selectedText(), QStringLiteral("5"));
    }

    void clicksOutsideTheControlsMoveNoFocus_data()
    {
        QTest::addColumn<QString>("target");
        // Points are relative to the target. In the last row (300, 60) is bare window, between the
        // title and the instruction line.
        QTest::addColumn<QPoint>("at");
        QTest::newRow("Label1") << "Label1" << QPoint(10, 8);
        QTest::newRow("Label3, caption of Edit3") << "Label3" << QPoint(10, 8);
        QTest::newRow("Label6") << "Label6" << QPoint(100, 8);
        QTest::newRow("picture") << "Image1" << QPoint(100, 150);
        QTest::newRow("background") << "TForm1" << QPoint(300, 60);
    }

    void clicksOutsideTheControlsMoveNoFocus()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, at);
        enterValidSides();
        m_form->Edit2->setFocus(Qt::OtherFocusReason);
        // findChild searches below the form and cannot return the form itself, so its name is
        // handled apart.
        QWidget* widget = target == "TForm1" ? m_form : control(target);
        click(widget, at);
        QCOMPARE(focusName(), QStringLiteral("Edit2"));
        QCOMPARE(m_clicks1->count() + m_clicks2->count(), 0);
    }

    void focusedButtonIsTheDefault()
    {
        enterValidSides();
        m_form->Edit1->setFocus(Qt::OtherFocusReason);
        // With a field focused neither button is the default, so Enter there has no button to
        // press.
        QVERIFY(!m_form->Button1->isDefault() && !m_form->Button2->isDefault());

        click(m_form->Button1, m_form->Button1->rect().center());
        QCOMPARE(m_clicks1->count(), 1);
        QCOMPARE(focusName(), QStringLiteral("Button1"));
        QVERIFY(m_form->Button1->isDefault());

        QTest::keyClick(m_form->Button1, Qt::Key_Tab);
        QVERIFY(!m_form->Button1->isDefault());
        QVERIFY(m_form->Button2->isDefault());

        click(m_form->Edit3, m_form->Edit3->rect().center());
        QCOMPARE(focusName(), QStringLiteral("Edit3"));
        QVERIFY(!m_form->Button1->isDefault() && !m_form->Button2->isDefault());
    }

    void longTextIsKeptWhole()
    {
        // QLineEdit's own limit is 32767 characters.
        const std::string text = "dĺžka " + std::string(40000, '9');
        // The text has 40,006 characters but 40,008 bytes, since ĺ and ž take two bytes each in
        // UTF-8. The comparison below therefore covers both the length limit and the conversion
        // there and back.
        m_form->Edit3->setText(QString::fromStdString(text));
        QCOMPARE(m_form->Edit3->Text(), text);
        m_form->Edit3->Clear();
        QCOMPARE(m_form->Edit3->Text(), std::string());
    }
};

int main(int argc, char** argv)
{
    // Qt needs the application object before a widget can exist, and Form1 is read after
    // CreateForm, so the test receives a finished window.
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1Input test(Form1);
    // The result counts failed tests, so the process exits with zero when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1input.moc"
