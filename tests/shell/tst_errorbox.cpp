// SPDX-License-Identifier: MIT
// The error box inside a running program: what it says and offers, that all
// of it shows on the screen at any length of message, that it blocks the
// window while open, and that OK gives the window back.
#include "probeform.h"

#include "errorboxcheck.h"

#include "appshell/tapplication.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

const QString kTail =
    QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
const QStringList kAllParts = {"ErrorIcon", "ErrorText", "OkButton", "CancelButton"};

// The text the box shows for message.
QString boxTextOf(QString message)
{
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    return message + kTail;
}

// What the box showed, read while it was open.
struct SeenBox {
    bool appeared = false;
    QString title;
    QString text;  // as a screen reader reads it
    bool errorIcon = false;
    QStringList buttons;
    QString defaultButton;
    QString focusedButton;
    bool modal = false;
    QAccessible::Role role = QAccessible::NoRole;  // as a screen reader meets the box
    QString name;
    int clicksWhileOpen = -1;
    QString notShown;  // what of the box the user cannot see
    QSize size;
    bool answeredByMouse = false;
    qint64 upAfterMs = -1;  // from the click that failed to the box on the screen
};

}  // namespace

class ErrorBox : public QObject {
    Q_OBJECT

public:
    explicit ErrorBox(TProbeForm* form) : m_form(form) {}

private:
    // Clicks the form's button, whose handler throws; while the box is open
    // it is read, looked at, a click on the form is tried, and then answer
    // runs (by default OK by a mouse click on it).
    SeenBox failAndAnswer(const QString& pictureName = {}, std::function<void(QDialog*)> answer = {})
    {
        SeenBox seen;
        m_clock.start();
        QTimer::singleShot(0, [&] { inspectAndAnswer(seen, pictureName, answer); });
        QTest::mouseClick(m_form->button(), Qt::LeftButton);
        return seen;
    }

    void inspectAndAnswer(SeenBox& seen, const QString& pictureName, const std::function<void(QDialog*)>& answer)
    {
        QDialog* box = errorbox::openBox();
        if (!box) {
            QTimer::singleShot(20, [&, pictureName, answer] { inspectAndAnswer(seen, pictureName, answer); });
            return;
        }
        // Whatever goes wrong below, OK closes the box in the end, so the
        // test goes on.
        QPointer<QDialog> guard(box);
        auto closeAnyway = qScopeGuard([guard] {
            if (guard)
                QTest::keyClick(guard, Qt::Key_Return);
        });
        QVERIFY2(QTest::qWaitForWindowExposed(box, desktop::kPatienceMs), "the box shows on the screen");
        seen.upAfterMs = m_clock.elapsed();
        seen.appeared = true;
        seen.title = box->windowTitle();
        seen.text = errorbox::textForScreenReader(box);
        if (auto* icon = qobject_cast<QLabel*>(errorbox::part(box, "ErrorIcon")))
            seen.errorIcon = icon->pixmap().toImage() == errorbox::errorIcon(box);
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            seen.buttons << button->text();
            if (button->isDefault())
                seen.defaultButton = button->text();
            if (button->hasFocus())
                seen.focusedButton = button->text();
        }
        seen.modal = box->windowModality() == Qt::ApplicationModal;
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box)) {
            seen.role = iface->role();
            seen.name = iface->text(QAccessible::Name);
        }
        QImage shown;
        seen.notShown = errorbox::waitUntilShown(box, kAllParts, &shown);
        seen.size = box->size();
        errorbox::keepPicture(shown, pictureName.isEmpty() ? QStringLiteral("errorbox") : pictureName);

        const int before = m_form->clicks;
        clickFormButtonAsAUser();
        seen.clicksWhileOpen = m_form->clicks - before;

        if (answer) {
            answer(box);
            return;
        }
        const QString notClicked = errorbox::clickWithTheMouse(errorbox::part(box, "OkButton"));
        QVERIFY2(notClicked.isEmpty(), qPrintable(notClicked));
        QTRY_VERIFY2_WITH_TIMEOUT(!guard || !guard->isVisible(), "a click on OK closes the box", desktop::kPatienceMs);
        seen.answeredByMouse = true;
    }

    // A click on the form's button through the window system, where a user's
    // click arrives and where a modal box blocks it.
    void clickFormButtonAsAUser()
    {
        const QPoint buttonCentre = m_form->button()->geometry().center();
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, Qt::NoModifier, buttonCentre);
    }

    TProbeForm* m_form;
    QElapsedTimer m_clock;

private slots:
    void initTestCase()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form, desktop::kPatienceMs));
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
        QTest::newRow("period appended") << "Invalid floating point operation"
                                         << "Invalid floating point operation.";
        QTest::newRow("ends with a period") << "Already said."
                                            << "Already said.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("percent sign") << "\"5%\" is an invalid float"
                                      << "\"5%\" is an invalid float.";
        QTest::newRow("markup stays text") << "<b>x</b>"
                                           << "<b>x</b>.";
        QTest::newRow("no-break space") << "\"1\u00a0234,5\" is an invalid float"
                                        << "\"1\u00a0234,5\" is an invalid float.";
    }

    void showsTheMessageAndTheFixedLines()
    {
        QFETCH(QString, message);
        QFETCH(QString, firstLine);
        m_form->onClick = [message] { throw Exception(message.toStdString()); };
        const SeenBox seen = failAndAnswer();
        QVERIFY(seen.appeared);
        QCOMPARE(seen.text, firstLine + kTail);
        QVERIFY2(seen.notShown.isEmpty(), qPrintable(seen.notShown));
        QVERIFY(seen.answeredByMouse);
    }

    void offersOkAndCancelWithTheErrorIcon()
    {
        m_form->onClick = [] { throw EOverflow(); };
        const SeenBox seen = failAndAnswer();
        QVERIFY(seen.appeared);
        QCOMPARE(seen.title, QStringLiteral("tst_errorbox"));
        QVERIFY(seen.errorIcon);
        QCOMPARE(seen.buttons, (QStringList{"&OK", "Cancel"}));
        QCOMPARE(seen.defaultButton, QStringLiteral("&OK"));
        QCOMPARE(seen.focusedButton, QStringLiteral("&OK"));
        QVERIFY(seen.modal);
        QCOMPARE(seen.role, QAccessible::AlertMessage);
        QCOMPARE(seen.name, QStringLiteral("tst_errorbox"));
        QCOMPARE(seen.clicksWhileOpen, 0);
    }

    // The box holds its icon, the whole text and both buttons on the screen
    // at every length a field text can give, one line or many, and a click
    // where OK is drawn answers it.
    void showsAMessageOfAnyLengthWhole_data()
    {
        QTest::addColumn<QString>("message");
        auto quoted = [](const QString& field) { return "\"" + field + "\" is an invalid float"; };
        QTest::newRow("80 characters") << quoted(QString(56, QLatin1Char('4')));
        // 256 characters typed into a field, from a user's report
        QTest::newRow("279 characters") << quoted(QString(255, QLatin1Char('0')) + QLatin1Char('7'));
        QTest::newRow("10,000 characters in words") << quoted(QStringLiteral("12,5 cm alebo 3 palce ").repeated(454));
        QTest::newRow("10,000 characters in lines") << quoted(QStringLiteral("0123456789 012345678\r").repeated(476));
        QTest::newRow("1 MB on one line") << quoted(QString(1 << 20, QLatin1Char('7')));
        QTest::newRow("words wider than the box")
            << "\"" + QString(4000, QLatin1Char('x')).repeated(4).replace(3999, 1, " ") + "\"";
        QTest::newRow("many short lines") << QStringLiteral("line\r").repeated(500);
        QTest::newRow("1 MB in words and lines")
            << quoted(QStringLiteral("dĺžka strany\r1 234 567,89 ").repeated((1 << 20) / 26));
    }

    void showsAMessageOfAnyLengthWhole()
    {
        QFETCH(QString, message);
        m_form->onClick = [message] { throw Exception(message.toStdString()); };
        const SeenBox seen = failAndAnswer(QStringLiteral("errorbox-%1").arg(message.size()));
        qInfo("%lld characters: box %dx%d, on the screen %lld ms after the click", qint64(message.size()),
              seen.size.width(), seen.size.height(), seen.upAfterMs);
        QVERIFY(seen.appeared);
        QVERIFY(seen.text == boxTextOf(message));  // QCOMPARE would print a megabyte
        QVERIFY2(seen.notShown.isEmpty(), qPrintable(seen.notShown));
        QVERIFY(seen.answeredByMouse);
        QVERIFY(!Application->Terminated());
    }

    // Long text breaks at its spaces; a word breaks only where it is wider
    // than the view, and no line runs past the view's right edge.
    void wrapsAtSpaces_data()
    {
        QTest::addColumn<QString>("message");
        const QString words =
            QStringLiteral("Zadajte dĺžky dvoch strán a nulu do poľa tej, ktorú chcete vypočítať; e-mailu nepomôže. ");
        QTest::newRow("sentences") << words.repeated(20);
        QTest::newRow("sentences beyond the screen") << words.repeated(100);
        QTest::newRow("a word wider than the view among words") << words + QString(300, QLatin1Char('8')) + " " + words;
        QTest::newRow("words of every length")
            << QStringLiteral("a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iiiiiiiii ").repeated(12);
    }

    void wrapsAtSpaces()
    {
        QFETCH(QString, message);
        m_form->onClick = [message] { throw Exception(message.toStdString()); };
        QStringList lines;
        QStringList notInside;
        QList<int> lineEnds;  // right edge of each line's last character, from the view's left
        int viewWidth = 0;
        failAndAnswer({}, [&](QDialog* box) {
            QAccessibleInterface* text = errorbox::lineByLineText(QAccessible::queryAccessibleInterface(box));
            QVERIFY(text);
            QAccessibleTextInterface* lineText = text->textInterface();
            lines = errorbox::shownLines(lineText);
            // Where the text may be drawn: the view beside its scroll bar.
            QRect view = text->rect();
            for (int i = 0; i < text->childCount(); ++i) {
                QAccessibleInterface* child = text->child(i);
                if (child->role() == QAccessible::ScrollBar && !child->state().invisible)
                    view.setRight(std::min(view.right(), child->rect().left() - 1));
            }
            viewWidth = view.width();
            int offset = 0;
            for (const QString& line : lines) {
                const int last = offset + int(line.trimmed().size()) - 1;
                if (last >= offset) {
                    const QRect drawn = lineText->characterRect(last);
                    lineEnds << drawn.right() - view.left();
                    if (drawn.left() < view.left() ||
                        drawn.right() > view.right())  // lines scrolled away lie above or below
                        notInside << line;
                }
                offset += int(line.size());
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(lines.join(QString()), boxTextOf(message));
        QVERIFY2(notInside.isEmpty(), qPrintable(notInside.join(QLatin1Char('|'))));
        QVERIFY(lines.size() > 3);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString& line = lines[i];
            const bool atSpace = line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\n'));
            // Inside a word only where the word fills the line from edge to edge.
            QVERIFY2(atSpace || !line.contains(QLatin1Char(' ')), qPrintable(line + " | " + lines[i + 1]));
            // A line that ends at a space was not broken early: it would not
            // hold much more, unless a word wider than the view follows.
            const QString& next = lines[i + 1];
            const bool wideWordFollows = !next.endsWith(QLatin1Char(' ')) && !next.endsWith(QLatin1Char('\n'));
            if (!line.endsWith(QLatin1Char('\n')) && !wideWordFollows)
                QVERIFY2(lineEnds.value(i) > viewWidth * 3 / 4, qPrintable(line));
        }
    }

    // A quoted text that reads right to left, or holds a direction control,
    // stays inside its quotation marks: the first line ends in the box's
    // own '" is an invalid float.' drawn as for a plain text, while a screen
    // reader still gets the message's own characters.
    void quotedTextCannotReorderTheBoxsWords_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("right-to-left override") << QStringLiteral("123\u202e");
        // (Other letters before the override move the line by fractions of a
        // pixel, so its pixels are no longer comparable.)
    }

    void quotedTextCannotReorderTheBoxsWords()
    {
        QFETCH(QString, field);
        auto firstLineEnd = [this](const QString& quoted, QString* read) {
            const QString message = "\"" + quoted + "\" is an invalid float";
            m_form->onClick = [message] { throw Exception(message.toStdString()); };
            QImage line;
            failAndAnswer({}, [&](QDialog* box) {
                *read = errorbox::textForScreenReader(box);
                auto* view = errorbox::part(box, "ErrorText");
                const QImage all = view->grab().toImage();
                line = all.copy(0, 0, all.width(), QFontMetrics(view->font()).height());
                QTest::keyClick(box, Qt::Key_Return);
            });
            // The last 60 columns that hold ink.
            int end = line.width();
            auto blank = [&](int x) {
                for (int y = 0; y < line.height(); ++y)
                    if (line.pixel(x, y) != line.pixel(0, 0))
                        return false;
                return true;
            };
            while (end > 0 && blank(end - 1))
                --end;
            return line.copy(std::max(0, end - 60), 0, std::min(60, end), line.height());
        };
        QString read;
        const QImage plain = firstLineEnd(QStringLiteral("123"), &read);
        QCOMPARE(plain.width(), 60);
        const QImage shown = firstLineEnd(field, &read);
        QCOMPARE(read, boxTextOf("\"" + field + "\" is an invalid float"));
        QVERIFY(shown == plain);
    }

    void okGoesOnWithTheFocusWhereItWas()
    {
        m_form->edit()->setText(QStringLiteral("kept"));
        m_form->onClick = [this] {
            m_form->edit()->setText(QStringLiteral("written before the error"));
            throw EInvalidOp();
        };
        m_form->button()->setFocus();
        QVERIFY(failAndAnswer({}, [](QDialog* box) { QTest::keyClick(box, Qt::Key_Return); }).appeared);
        // The window manager gives the form its activation back; the focus follows.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(m_form->button()),
                                  desktop::kPatienceMs);
        QCOMPARE(m_form->edit()->text(), QStringLiteral("written before the error"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        m_form->onClick = nullptr;
        clickFormButtonAsAUser();
        QCOMPARE(m_form->clicks, 2);
        QVERIFY(!Application->Terminated());
    }

    void sameFaultAgainGivesTheBoxAgain()
    {
        m_form->onClick = [] { throw EInvalidOp(); };
        QVERIFY(failAndAnswer().appeared);
        QVERIFY(failAndAnswer().appeared);
        QCOMPARE(m_form->clicks, 2);
    }

    // Last: Cancel ends the program.
    void escapeChoosesCancel()
    {
        m_form->onClick = [] { throw EInvalidOp(); };
        QVERIFY(failAndAnswer({}, [](QDialog* box) { QTest::keyClick(box, Qt::Key_Escape); }).appeared);
        QVERIFY(Application->Terminated());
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
