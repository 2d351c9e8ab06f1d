// SPDX-License-Identifier: MIT
// What a screen reader learns about the window through Qt's accessibility
// interfaces: a frame named by its caption that describes what to type, the
// fields named by their captions, the buttons by their texts, the picture by a
// Slovak description, and a notification of the result line after each press
// that writes it.
#include "unit1/qt/tform1.h"

#include "appshell/tapplication.h"

#include "patience.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// The accessibility events raised while it is installed.
struct RecordedEvent {
    QObject* object;
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};
QList<RecordedEvent> recordedEvents;

void recordEvent(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    recordedEvents.append({event->object(), event->type(), iface ? iface->role() : QAccessible::NoRole,
                           iface ? iface->text(QAccessible::Name) : QString()});
}

// The texts of the notifications shown since the recording began: what a
// screen reader speaks.
QStringList notificationsShown()
{
    QStringList texts;
    for (const RecordedEvent& event : recordedEvents) {
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification)
            texts.append(event.name);
    }
    return texts;
}

const QString kInstruction =
    QStringLiteral("Do poľa, ktoré chcete vypočítať zadajte nulu a do ostatných polí vaše čisla.");

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class Form1Accessibility : public QObject {
    Q_OBJECT

    // Presses Button1 with the mouse; an error box that comes up is answered
    // with OK once it shows on the screen. Returns how many notifications had
    // been shown when the box came up, or -1 when none came up; a box that
    // did not show in time is answered all the same, and *boxNotShown says so.
    int pressCompute(bool* boxNotShown)
    {
        int shownBeforeBox = -1;
        bool watching = true;
        *boxNotShown = false;
        const QDeadlineTimer deadline(desktop::kPatienceMs);
        std::function<void()> watch = [&] {
            if (!watching)
                return;
            if (QWidget* box = QApplication::activeModalWidget()) {
                const bool shown = box->windowHandle() && box->windowHandle()->isExposed();
                if (shown || deadline.hasExpired()) {
                    *boxNotShown = !shown;
                    shownBeforeBox = int(notificationsShown().size());
                    QTest::keyClick(box, Qt::Key_Return);
                    return;
                }
            }
            QTimer::singleShot(10, watch);
        };
        QTimer::singleShot(0, watch);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        watching = false;
        QApplication::processEvents();
        return shownBeforeBox;
    }

private slots:
    void initTestCase()
    {
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1, desktop::kPatienceMs));
        // Qt sends events only while an accessibility bus listens: the test
        // runs with one (tests/support/with-accessibility-bus.sh).
        QVERIFY2(QAccessible::isActive(), "no accessibility bus");
    }

    // A frame, as a screen reader expects a main window to be: its title
    // command reads the caption. The instruction is the frame's description
    // while the window is open for the first time, so it is read once with the
    // caption; coming back to the window later, the caption alone is read.
    void theWindowIsAFrameThatDescribesWhatToTypeWhenItOpens()
    {
        QAccessibleInterface* iface = accessible(Form1);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Pytagorova Veta Dorvan"));
        QCOMPARE(iface->text(QAccessible::Description), kInstruction);

        QWidget elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("elsewhere"));
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere, desktop::kPatienceMs));
        elsewhere.close();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1, desktop::kPatienceMs));
        QCOMPARE(iface->text(QAccessible::Description), QString());
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Pytagorova Veta Dorvan"));
        // The instruction line itself is still there to be read.
        QCOMPARE(accessible(Form1->Label6)->text(QAccessible::Name), kInstruction);
    }

    void namesEveryControlAUserReaches_data()
    {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("first leg") << static_cast<QWidget*>(Form1->Edit1) << QAccessible::EditableText << "1. Odvesna";
        QTest::newRow("second leg") << static_cast<QWidget*>(Form1->Edit2) << QAccessible::EditableText << "2. Odvesna";
        QTest::newRow("hypotenuse") << static_cast<QWidget*>(Form1->Edit3) << QAccessible::EditableText << "Prepona";
        QTest::newRow("compute") << static_cast<QWidget*>(Form1->Button1) << QAccessible::Button << "Prepočítať";
        QTest::newRow("clear") << static_cast<QWidget*>(Form1->Button2) << QAccessible::Button << "Znovu";
        QTest::newRow("result line") << static_cast<QWidget*>(Form1->Label4) << QAccessible::StaticText << "Výsledok";
    }

    void namesEveryControlAUserReaches()
    {
        QFETCH(QWidget*, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QAccessibleInterface* iface = accessible(control);
        QVERIFY(iface);
        QCOMPARE(iface->role(), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    void describesThePictureInSlovak()
    {
        QAccessibleInterface* iface = accessible(Form1->Image1);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Obrázok Pytagorovej vety"));
        const QString description = iface->text(QAccessible::Description);
        QVERIFY(description.contains(QStringLiteral("trojuholník")));
        QVERIFY(description.contains(QStringLiteral("prepon")));
    }

    // The names come from accessibility alone: no caption is a buddy with an
    // accelerator, and none takes the focus when clicked.
    void captionsStayUnlinkedFromTheirFields()
    {
        for (TLabel* caption : {Form1->Label1, Form1->Label2, Form1->Label3}) {
            QCOMPARE(caption->buddy(), nullptr);
            QVERIFY(!caption->text().contains(QLatin1Char('&')));
            Form1->Button2->setFocus();
            QTest::mouseClick(caption, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Button2));
        }
    }

    // Rows run in order on the same window, so each starts from the result
    // line the row before left.
    void announcesWhatEachPressWrites_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("fails");
        QTest::newRow("hypotenuse") << QStringList{"3", "4", "0"} << true << false;
        // The result line does not change, but the user pressed and asks again.
        QTest::newRow("the same result again") << QStringList{"3", "4", "0"} << true << false;
        // Two cases write; only the line as the press leaves it is read.
        QTest::newRow("two writes") << QStringList{"0", "0", "5"} << true << false;
        QTest::newRow("nothing zero") << QStringList{"3", "4", "5"} << false << false;
        QTest::newRow("leg too long") << QStringList{"6", "0", "5"} << false << true;
        QTest::newRow("no number") << QStringList{"x", "4", "0"} << false << true;
        // The hypotenuse is written, then the second leg fails: the written
        // line is read before the error box.
        QTest::newRow("written, then an error") << QStringList{"3", "0", "0"} << true << true;
    }

    void announcesWhatEachPressWrites()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, writes);
        QFETCH(bool, fails);
        Form1->Edit1->setText(fields[0]);
        Form1->Edit2->setText(fields[1]);
        Form1->Edit3->setText(fields[2]);
        const QString before = QString::fromStdString(Form1->Label4->Caption());

        recordedEvents.clear();
        QAccessible::installUpdateHandler(recordEvent);
        bool boxNotShown = false;
        const int shownBeforeBox = pressCompute(&boxNotShown);
        QAccessible::installUpdateHandler(nullptr);
        QVERIFY2(!boxNotShown, "the error box showed on the screen");

        const QString after = QString::fromStdString(Form1->Label4->Caption());
        QCOMPARE(notificationsShown(), writes ? QStringList{after} : QStringList{});
        QCOMPARE(shownBeforeBox, fails ? int(notificationsShown().size()) : -1);
        if (!writes)
            QCOMPARE(after, before);
    }

    // Reviewing the window meets the result once, in the result line: the
    // notification is not one of the window's children.
    void theNotificationIsNoControlOfTheWindow()
    {
        QAccessibleInterface* window = accessible(Form1);
        for (int i = 0; i < window->childCount(); ++i)
            QVERIFY(window->child(i)->role() != QAccessible::Notification);
        QCOMPARE(accessible(Form1->Label4)->role(), QAccessible::StaticText);
        QCOMPARE(accessible(Form1->Label4)->text(QAccessible::Name), QString::fromStdString(Form1->Label4->Caption()));
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1Accessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1accessibility.moc"
