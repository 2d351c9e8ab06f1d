// SPDX-License-Identifier: MIT
// A megabyte paste through the real window, in-process. For each size the
// text goes onto the clipboard and into the first field with Ctrl+V; then
// "Prepočítať" is clicked and the error box answered with OK once it has
// painted, twice (the second time the focus is already on the button), and
// last "Znovu" is clicked. A step is over when the last paint it caused is
// (nothing painted for 0.3 s after it); the bench prints its time, the
// resident memory after it, and how often the first field painted itself
// during it (the cursor does not blink here, see main). One forced repaint of the field alone
// shows what Qt's line edit costs for one paint of that text.
//   paste_bench [MEGABYTES...]      (default: 1 10)
// Runs on the X server named by DISPLAY, under the locale sk_SK.UTF-8.
#include "unit1/qt/tform1.h"

#include "appshell/localesettings.h"
#include "appshell/tapplication.h"

#include "appcore/fpmode.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// The CPU time the process has used, in milliseconds.
qint64 cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

long residentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QWidget* m_widget;
};

// Counts every paint in the application.
class AnyPaint : public QObject {
public:
    AnyPaint() { QApplication::instance()->installEventFilter(this); }
    ~AnyPaint() override { QApplication::instance()->removeEventFilter(this); }
    AnyPaint(const AnyPaint&) = delete;
    AnyPaint& operator=(const AnyPaint&) = delete;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Runs events until nothing has painted for a while, and gives the time on
// the clock when the last paint was over: the step is done when its result
// is on the screen.
qint64 settle(const QElapsedTimer& clock)
{
    constexpr qint64 kQuietMs = 300;
    AnyPaint anyPaint;
    qint64 done = clock.elapsed();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < kQuietMs) {
        const int before = anyPaint.paints;
        QEventLoop loop;  // waits for events without spinning
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        if (anyPaint.paints != before) {
            done = clock.elapsed();
            quiet.restart();
        }
    }
    return done;
}

struct Step {
    const char* name;
    qint64 ms;
};

class Report {
public:
    Report() : m_baseKib(residentKib()), m_cpuMs(cpuMs()) {}

    // The CPU column covers everything since the previous line. Memory and
    // CPU time are those of now unless the step took them earlier.
    void add(const Step& step, int fieldPaints, long kib = -1, qint64 cpu = -1)
    {
        if (kib < 0)
            kib = residentKib();
        if (cpu < 0)
            cpu = cpuMs();
        std::printf("  %-30s %8lld  %8lld  %6lld  %+7lld  %d\n", step.name, static_cast<long long>(step.ms),
                    static_cast<long long>(cpu - m_cpuMs), static_cast<long long>(kib / 1024),
                    static_cast<long long>((kib - m_baseKib) / 1024), fieldPaints);
        std::fflush(stdout);
        m_cpuMs = cpu;
    }

private:
    long m_baseKib;
    qint64 m_cpuMs;
};

struct Answered {
    qint64 boxMs;  // from the click to the painted box
    int fieldPaintsBeforeBox;
    long boxKib;      // resident memory with the box on the screen
    qint64 boxCpuMs;  // CPU time used by then
    qint64 okMs;      // from OK to the main window painted again
};

// Clicks "Prepočítať" and answers the error box with OK as soon as it has
// painted.
Answered solveAndAnswer(PaintCounter& fieldPaints)
{
    QElapsedTimer clock;
    qint64 boxVisibleMs = -1;
    int fieldPaintsBeforeBox = 0;
    long boxKib = -1;
    qint64 boxCpuMs = -1;
    QDialog* box = nullptr;
    std::unique_ptr<PaintCounter> boxPaints;
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (box == nullptr) {
            box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box != nullptr)
                boxPaints = std::make_unique<PaintCounter>(box);
        } else if (boxPaints->paints > 0 && boxVisibleMs < 0) {
            boxVisibleMs = clock.elapsed();
            fieldPaintsBeforeBox = std::exchange(fieldPaints.paints, 0);
            boxKib = residentKib();
            boxCpuMs = cpuMs();
            boxPaints.reset();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    watcher.start();
    clock.start();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    watcher.stop();
    const qint64 done = settle(clock);
    return {boxVisibleMs, fieldPaintsBeforeBox, boxKib, boxCpuMs, boxVisibleMs < 0 ? -1 : done - boxVisibleMs};
}

void run(qsizetype megabytes)
{
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    settle(clock);
    Report report;
    std::printf("%lld MB pasted into the first field\n", static_cast<long long>(megabytes));
    std::printf("  %-30s %8s  %8s  %6s  %7s  %s\n", "step", "ms", "CPU ms", "RSS MB", "change", "field paints");
    report.add({"before", 0}, 0);

    {
        // Digits with a letter at the end: no number, so the box quotes it all.
        QString text;
        text.reserve(megabytes * 1024 * 1024 + 1);
        while (text.size() < megabytes * 1024 * 1024)
            text += QStringLiteral("0123456789");
        text.truncate(megabytes * 1024 * 1024);
        text += QLatin1Char('x');
        QApplication::clipboard()->setText(text);
    }
    report.add({"text on the clipboard", 0}, 0);
    PaintCounter fieldPaints(Form1->Edit1);
    clock.start();
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    const qint64 pasted = settle(clock);
    QApplication::clipboard()->clear();
    report.add({"Ctrl+V until painted", pasted}, std::exchange(fieldPaints.paints, 0));

    clock.start();
    Form1->Edit1->repaint();
    report.add({"one repaint of the field", clock.elapsed()}, std::exchange(fieldPaints.paints, 0));

    for (const char* pass : {"", "again: "}) {
        const Answered answered = solveAndAnswer(fieldPaints);
        report.add({(std::string(pass) + "click until box painted").c_str(), answered.boxMs},
                   answered.fieldPaintsBeforeBox, answered.boxKib, answered.boxCpuMs);
        report.add({(std::string(pass) + "OK until window painted").c_str(), answered.okMs},
                   std::exchange(fieldPaints.paints, 0));
    }

    clock.start();
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    const qint64 cleared = settle(clock);
    report.add({"\"Znovu\" until painted", cleared}, std::exchange(fieldPaints.paints, 0));
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("LC_ALL", "sk_SK.UTF-8", 1);
    appcore::SetFloatingPointMode();
    LoadLocaleSettings();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    // A blinking cursor repaints its field twice a second, and with a
    // megabyte in the field each of those paints takes as long as any other:
    // the steps would never be over.
    QApplication::setCursorFlashTime(0);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;
    QTest::qWait(200);
    QStringList sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]);
    if (sizes.isEmpty())
        sizes = {QStringLiteral("1"), QStringLiteral("10")};
    for (const QString& size : sizes)
        run(size.toLongLong());
    return 0;
}
