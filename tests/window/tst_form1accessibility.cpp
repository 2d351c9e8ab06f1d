// SPDX-License-Identifier: MIT
// What a screen reader learns about the window through Qt's accessibility
// interfaces: the fields named by their captions, the buttons by their texts,
// the picture by a Slovak description, and a change of the result line.
#include "unit1/tform1.h"

#include "appshell/tapplication.h"

#include <QAccessible>
#include <QTest>

namespace {

// The accessibility events raised while it is installed.
struct RecordedEvent {
    QObject* object;
    QAccessible::Event type;
    QString name;
};
QList<RecordedEvent> recordedEvents;

void recordEvent(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    recordedEvents.append({event->object(), event->type(), iface ? iface->text(QAccessible::Name) : QString()});
}

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class Form1Accessibility : public QObject {
    Q_OBJECT

    int nameChangesOf(QObject* object, const QString& name) const
    {
        int count = 0;
        for (const RecordedEvent& event : recordedEvents)
            count += event.object == object && event.type == QAccessible::NameChanged && event.name == name;
        return count;
    }

private slots:
    void initTestCase()
    {
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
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

    void announcesANewResult()
    {
        recordedEvents.clear();
        // Qt sends these events only while an accessibility bus listens: the
        // test runs with one (tests/support/with-accessibility-bus.sh).
        QVERIFY2(QAccessible::isActive(), "no accessibility bus");
        QAccessible::installUpdateHandler(recordEvent);
        Form1->Edit1->setText(QStringLiteral("3"));
        Form1->Edit2->setText(QStringLiteral("4"));
        Form1->Edit3->setText(QStringLiteral("0"));
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        const QString result = QString::fromStdString(Form1->Label4->Caption());
        QVERIFY(result.startsWith(QStringLiteral("Prepona je dlhá: 5")));
        QCOMPARE(nameChangesOf(Form1->Label4, result), 1);

        // The same result again changes nothing, and so announces nothing.
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(nameChangesOf(Form1->Label4, result), 1);
        QAccessible::installUpdateHandler(nullptr);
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
