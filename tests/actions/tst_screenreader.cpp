// SPDX-License-Identifier: MIT
// A blind user solves a triangle: the real executable driven with keys only,
// while the Orca screen reader listens (tests/support/with-screen-reader.sh
// starts it), and every check made on what Orca says. The steps build on each
// other, in the order a user takes them.
#include "desktopdriver.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

const QString kProgram = QStringLiteral(PYTAGORAS_PATH);
const QString kWindowTitle = QStringLiteral("Pytagorova Veta Dorvan");
const QString kInstruction =
    QStringLiteral("Do poľa, ktoré chcete vypočítať zadajte nulu a do ostatných polí vaše čisla.");

using desktop::pressKeys;
using desktop::RunningProgram;
using desktop::waitForWindow;

// What Orca said, read from its debug file as it grows. Each record of the file
// begins with a time stamp; a record "SPEECH OUTPUT: '...'" is one utterance,
// over several lines when the text has line breaks.
class Speech {
public:
    explicit Speech(const QString& path) : m_file(path) {}

    // Utterances from now on count as heard; earlier ones no more.
    void mark()
    {
        read();
        m_from = m_all.size();
    }

    QStringList heard()
    {
        read();
        return m_all.mid(m_from);
    }

    // How many utterances since the mark contain text.
    qsizetype count(const QString& text)
    {
        const QStringList since = heard();
        return std::count_if(since.begin(), since.end(), [&](const QString& u) { return u.contains(text); });
    }

    // Waits until an utterance since the mark contains text.
    bool waitFor(const QString& text, int timeoutMs = desktop::kPatienceMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (count(text) == 0) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    // For the test's output: what was heard since the mark, one utterance a line.
    QByteArray transcript() { return heard().join(QLatin1String(" | ")).toUtf8(); }

private:
    void read()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return;
        m_pending += QString::fromUtf8(m_file.readAll());
        // A record is complete once the next one has begun.
        static const QRegularExpression recordStart(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d+ - "),
                                                    QRegularExpression::MultilineOption);
        QList<qsizetype> starts;
        for (auto it = recordStart.globalMatch(m_pending); it.hasNext();)
            starts.append(it.next().capturedStart());
        for (qsizetype i = 0; i + 1 < starts.size(); ++i)
            take(m_pending.mid(starts[i], starts[i + 1] - starts[i]));
        if (!starts.isEmpty())
            m_pending.remove(0, starts.last());
    }

    void take(const QString& record)
    {
        static const QString kSpeech = QStringLiteral("SPEECH OUTPUT: '");
        const qsizetype begin = record.indexOf(kSpeech);
        if (begin < 0 || begin > 20)
            return;
        const qsizetype textBegin = begin + kSpeech.size();
        // After the text's closing quote Orca writes the voice: "'{...}",
        // "' {...}" or "' voice=name{...}".
        static const QRegularExpression voice(QStringLiteral("'( voice=\\w+)? ?\\{"));
        const qsizetype end = record.lastIndexOf(voice);
        if (end >= textBegin)
            m_all.append(record.mid(textBegin, end - textBegin));
    }

    QFile m_file;
    QString m_pending;
    QStringList m_all;
    qsizetype m_from = 0;
};

}  // namespace

class ScreenReader : public QObject {
    Q_OBJECT

    std::unique_ptr<Speech> m_speech;
    std::unique_ptr<RunningProgram> m_program;
    QString m_window;

    // Presses keys in the window and waits until Orca says expected.
    bool pressAndHear(const QStringList& keys, const QString& expected, const QString& window = {})
    {
        m_speech->mark();
        if (!pressKeys(window.isEmpty() ? m_window : window, keys)) {
            qWarning("the window did not take the keyboard focus");
            return false;
        }
        const bool heard = m_speech->waitFor(expected);
        if (!heard)
            qWarning("heard only: %s", m_speech->transcript().constData());
        return heard;
    }

    // Fills the fields from the first one with keys, tabs on to the compute
    // button and presses it with Space; what is said from the press on is left
    // to the caller.
    void solve(QStringList keys)
    {
        keys.append(QStringLiteral("Tab"));
        QVERIFY(pressAndHear(keys, QStringLiteral("Prepočítať")));
        m_speech->mark();
        QVERIFY2(pressKeys(m_window, {"space"}), "the window takes the keys");
    }

    // Back from the compute button to the first field.
    void toFirstField()
    {
        QVERIFY(pressAndHear({"shift+Tab", "shift+Tab", "shift+Tab"}, QStringLiteral("1. Odvesna")));
    }

    // Answers the open error box with OK; the focus goes back to the button.
    void answerOk()
    {
        const QString box = waitForWindow(QStringLiteral("pytagoras"));
        QVERIFY2(!box.isEmpty(), "the error box is open");
        QVERIFY(pressAndHear({"Return"}, QStringLiteral("Prepočítať"), box));
    }

private slots:
    void initTestCase()
    {
        const QString log = qEnvironmentVariable("PYTAGORAS_SPEECH_LOG");
        QVERIFY2(!log.isEmpty(), "runs under tests/support/with-screen-reader.sh");
        m_speech = std::make_unique<Speech>(log);
        m_speech->mark();
        m_program = std::make_unique<RunningProgram>(kProgram, QStringList{},
                                                     QList<std::pair<QString, QString>>{{"LC_ALL", "sk_SK.UTF-8"}});
        m_window = waitForWindow(kWindowTitle);
        QVERIFY2(!m_window.isEmpty(), "the window appears");
    }

    // The window is announced by its caption, then the first field; the
    // instruction is heard on the way, once.
    void opensWithItsCaptionAndInstruction()
    {
        const bool heard = m_speech->waitFor(QStringLiteral("1. Odvesna"));
        qInfo("heard: %s", m_speech->transcript().constData());
        QVERIFY(heard);
        QCOMPARE(m_speech->count(kWindowTitle), 1);
        QCOMPARE(m_speech->count(kInstruction), 1);
    }

    void speaksTheResultOfAPress()
    {
        solve({"3", "Tab", "4", "Tab", "0"});
        const bool heard = m_speech->waitFor(QStringLiteral("Prepona je dlhá: 5,00"));
        qInfo("heard: %s", m_speech->transcript().constData());
        QVERIFY(heard);
    }

    // The result line does not change, yet the user pressed and wants to hear it.
    void speaksARepeatedResultAgain()
    {
        m_speech->mark();
        QVERIFY2(pressKeys(m_window, {"space"}), "the window takes the keys");
        const bool heard = m_speech->waitFor(QStringLiteral("Prepona je dlhá: 5,00"));
        qInfo("heard: %s", m_speech->transcript().constData());
        QVERIFY(heard);
        QCOMPARE(m_speech->count(QStringLiteral("je dlhá")), 1);
    }

    // Orca's title command (Orca key + keypad Enter) reads the window's caption.
    void titleCommandReadsTheCaption()
    {
        const bool heard = pressAndHear({"Insert+KP_Enter"}, kWindowTitle);
        qInfo("heard: %s", m_speech->transcript().constData());
        QVERIFY(heard);
    }

    // A leg longer than the hypotenuse writes nothing: the box is read, and the
    // result of the earlier press is not read again as if it were this one's.
    void pressEndingInAnErrorSpeaksNoResult()
    {
        toFirstField();
        solve({"6", "Tab", "0", "Tab", "5"});
        const bool heard = m_speech->waitFor(QStringLiteral("Invalid floating point operation."));
        qInfo("heard: %s", m_speech->transcript().constData());
        QVERIFY(heard);
        QVERIFY(m_speech->waitFor(QStringLiteral("OK")));
        QCOMPARE(m_speech->count(QStringLiteral("je dlhá")), 0);
        answerOk();
        // Back in the window: its caption again, but the instruction was for
        // when it opened.
        QVERIFY(m_speech->waitFor(kWindowTitle));
        QCOMPARE(m_speech->count(kInstruction), 0);
    }

    // A text of 178 characters typed where a number belongs gives a message of
    // 200 characters; the box shows it in its form for long messages, and Orca
    // reads all of it.
    void speaksTheWholeLongMessage()
    {
        const QString field = QStringLiteral(
            "Neviem, aká dlhá je táto strana, tak sem píšem vetu namiesto čísla a pozerám, čo na to povie "
            "program, keď stlačím tlačidlo Prepočítať pod poľami a potom si prečítam jeho správu.");
        const QString message = QLatin1Char('"') + field + QStringLiteral("\" is an invalid float.");
        QCOMPARE(message.size(), 200);

        toFirstField();
        // Pasted: typing it key by key while Orca echoes each one takes minutes.
        QGuiApplication::clipboard()->setText(field);
        solve({"ctrl+v", "Tab", "4", "Tab", "0"});
        const bool heard = m_speech->waitFor(message);
        qInfo("heard: %s", m_speech->transcript().constData());
        QVERIFY(heard);
        answerOk();
    }

    void cleanupTestCase()
    {
        if (m_program && m_program->running()) {
            QVERIFY2(pressKeys(m_window, {"alt+F4"}), "the window takes the keys");
            QCOMPARE(m_program->exitCode(), 0);
        }
    }
};

QTEST_MAIN(ScreenReader)
#include "tst_screenreader.moc"
