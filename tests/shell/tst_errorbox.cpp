// SPDX-License-Identifier: MIT
// The error box inside a running program: what it says and offers, that it
// blocks the window while open, and that OK gives the window back.
#include "probeform.h"

#include "appshell/tapplication.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// What the box showed, read while it was open.
struct SeenBox {
    bool appeared = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    bool modal = false;
    int clicksWhileOpen = -1;
    QString scrolledText;  // the text of the scrollable view, when the box has one
    bool boxOnScreen = false;
    bool buttonsOnScreen = false;
};

}  // namespace

class ErrorBox : public QObject {
    Q_OBJECT

public:
    explicit ErrorBox(TProbeForm* form) : m_form(form) {}

private:
    // Clicks the form's button, whose handler throws; while the box is open it
    // is read, a click on the form is tried, and OK is pressed.
    SeenBox failAndAnswerOk()
    {
        SeenBox seen;
        QTimer::singleShot(0, [this, &seen] { inspectAndAnswer(seen); });
        QTest::mouseClick(m_form->button(), Qt::LeftButton);
        return seen;
    }

    void inspectAndAnswer(SeenBox& seen)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, [this, &seen] { inspectAndAnswer(seen); });
            return;
        }
        QVERIFY(QTest::qWaitForWindowExposed(box));
        seen.appeared = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        seen.modal = box->windowModality() == Qt::ApplicationModal;
        if (auto* view = box->findChild<QPlainTextEdit*>(QStringLiteral("ErrorText")))
            seen.scrolledText = view->toPlainText();
        const QRect screen = box->screen()->geometry();
        seen.boxOnScreen = screen.contains(box->frameGeometry());
        seen.buttonsOnScreen = true;
        for (QAbstractButton* button : box->buttons()) {
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            seen.buttonsOnScreen = seen.buttonsOnScreen && button->isVisible() && screen.contains(onScreen);
        }

        const int before = m_form->clicks;
        clickButtonAsAUser();
        seen.clicksWhileOpen = m_form->clicks - before;

        QTest::keyClick(box, Qt::Key_Return);  // the default button: OK
    }

    // A click on the form's button through the window system, where a user's
    // click arrives and where a modal box blocks it.
    void clickButtonAsAUser()
    {
        const QPoint buttonCentre = m_form->button()->geometry().center();
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier, buttonCentre);
    }

    TProbeForm* m_form;

private slots:
    void initTestCase()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
    }

    void init()
    {
        m_form->clicks = 0;
        m_form->onClick = nullptr;
    }

    void showsTheMessageAndTheFixedLines_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("period appended") << "Invalid floating point operation" << "Invalid floating point operation.";
        QTest::newRow("ends with a period") << "Already said." << "Already said.";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("percent sign") << "\"5%\" is an invalid float" << "\"5%\" is an invalid float.";
        QTest::newRow("markup stays text") << "<b>x</b>" << "<b>x</b>.";
        QTest::newRow("no-break space") << "\"1\u00a0234,5\" is an invalid float" << "\"1\u00a0234,5\" is an invalid float.";
    }

    void showsTheMessageAndTheFixedLines()
    {
        QFETCH(QString, message);
        QFETCH(QString, firstLine);
        m_form->onClick = [message] { throw Exception(message.toStdString()); };
        const SeenBox seen = failAndAnswerOk();
        QVERIFY(seen.appeared);
        QCOMPARE(seen.text, firstLine + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY(seen.scrolledText.isEmpty());  // a short text needs no scrolling
        QVERIFY(seen.boxOnScreen);
    }

    void offersOkAndCancelWithTheErrorIcon()
    {
        m_form->onClick = [] { throw EOverflow(); };
        const SeenBox seen = failAndAnswerOk();
        QVERIFY(seen.appeared);
        QCOMPARE(seen.title, QStringLiteral("tst_errorbox"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, (QStringList{"&OK", "Cancel"}));
        QCOMPARE(seen.defaultButton, QStringLiteral("&OK"));
        QCOMPARE(seen.escapeButton, QStringLiteral("Cancel"));
        QVERIFY(seen.modal);
        QCOMPARE(seen.clicksWhileOpen, 0);
    }

    void okGoesOnWithTheFocusWhereItWas()
    {
        m_form->edit()->setText(QStringLiteral("kept"));
        m_form->onClick = [this] {
            m_form->edit()->setText(QStringLiteral("written before the error"));
            throw EInvalidOp();
        };
        m_form->button()->setFocus();
        QVERIFY(failAndAnswerOk().appeared);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_form->button()));
        QCOMPARE(m_form->edit()->text(), QStringLiteral("written before the error"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        m_form->onClick = nullptr;
        clickButtonAsAUser();
        QCOMPARE(m_form->clicks, 2);
        QVERIFY(!Application->Terminated());
    }

    // A field can hold a megabyte of text, and the conversion error quotes it
    // whole: the box must still fit the screen and show all of it.
    void keepsAHugeMessageReadable_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("one long line") << "\"" + QString(1 << 20, QLatin1Char('7')) + "\" is an invalid float";
        QTest::newRow("long words") << "\"" + QString(4000, QLatin1Char('x')).repeated(4).replace(3999, 1, " ") + "\"";
        QTest::newRow("many lines") << QStringLiteral("line\r").repeated(500);
    }

    void keepsAHugeMessageReadable()
    {
        QFETCH(QString, message);
        m_form->onClick = [message] { throw Exception(message.toStdString()); };
        QElapsedTimer timer;
        timer.start();
        const SeenBox seen = failAndAnswerOk();
        qInfo("box shown and answered in %lld ms", timer.elapsed());
        QVERIFY(seen.appeared);
        QString expected = message;
        expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!expected.endsWith(QLatin1Char('.')))
            expected += QLatin1Char('.');
        expected += "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
        // Long lines may be shown broken into pieces; nothing is left out.
        QString shown = seen.scrolledText;
        QCOMPARE(shown.remove(QLatin1Char('\n')), expected.remove(QLatin1Char('\n')));
        QVERIFY(seen.boxOnScreen);
        QVERIFY(seen.buttonsOnScreen);
    }

    void sameFaultAgainGivesTheBoxAgain()
    {
        m_form->onClick = [] { throw EInvalidOp(); };
        QVERIFY(failAndAnswerOk().appeared);
        QVERIFY(failAndAnswerOk().appeared);
        QCOMPARE(m_form->clicks, 2);
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    TProbeForm* form = nullptr;
    Application->CreateForm(form);
    ErrorBox test(form);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorbox.moc"
