// SPDX-License-Identifier: MIT
// The calculator on a Wayland compositor (weston's headless backend, its one
// output at scale 2), run as a user runs it there: the real executable with
// Qt's Wayland plugin. A compositor without an input device takes no keys,
// so the test works the window as a screen reader does, through the
// accessibility bus: it types into the fields, presses the buttons and reads
// the result line. What the program told the compositor comes from Wayland's
// own protocol log (WAYLAND_DEBUG): its application id, the scale it draws
// at, and which window is the error box's parent.
//   scripts/with-weston.sh tests/support/with-accessibility-bus.sh tst_wayland
#include "patience.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <functional>
#include <optional>

namespace {

const QString kProgram = QStringLiteral(PYTAGORAS_PATH);
const QString kDesktopEntry = QStringLiteral(DESKTOP_ENTRY_PATH);
const QString kWindowTitle = QStringLiteral("Pytagorova Veta Dorvan");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// One accessible object: the bus name of its program and its object path.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};

}  // namespace

Q_DECLARE_METATYPE(AccessibleRef)
Q_DECLARE_METATYPE(QList<AccessibleRef>)

QDBusArgument& operator<<(QDBusArgument& argument, const AccessibleRef& ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AccessibleRef& ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

namespace {

// Waits until found() gives a value, for at most timeoutMs.
template <typename T>
std::optional<T> waitFor(const std::function<std::optional<T>()>& found, int timeoutMs = desktop::kPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        if (auto value = found())
            return value;
        QTest::qWait(50);
    } while (timer.elapsed() < timeoutMs);
    return std::nullopt;
}

// The accessibility bus, as a screen reader reaches it.
class AccessibilityBus {
public:
    AccessibilityBus()
    {
        QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
        const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
        if (address.isValid())
            m_connection = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    }

    bool connected() const { return m_connection.isConnected(); }

    // The root object of the program with this process id, once it is on the bus.
    std::optional<AccessibleRef> programRoot(qint64 pid) const
    {
        const QStringList names = m_connection.interface()->registeredServiceNames().value();
        for (const QString& name : names) {
            if (name.startsWith(QLatin1Char(':')) && m_connection.interface()->servicePid(name).value() == pid)
                return AccessibleRef{name, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
        }
        return std::nullopt;
    }

    QString name(const AccessibleRef& ref) const { return property(ref, QStringLiteral("Name")).toString(); }

    // Whether the object is shown, as its state tells a screen reader: both
    // visible and showing.
    bool showing(const AccessibleRef& ref) const
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(ref.service, ref.path.path(), kAccessible, QStringLiteral("GetState"));
        const QDBusReply<QList<uint>> reply = m_connection.call(call);
        if (!reply.isValid() || reply.value().isEmpty())
            return false;
        constexpr uint kShowing = 1u << 25;  // AT-SPI's state numbers, in the first word
        constexpr uint kVisible = 1u << 30;
        return (reply.value().first() & (kShowing | kVisible)) == (kShowing | kVisible);
    }

    QList<AccessibleRef> children(const AccessibleRef& ref) const
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(ref.service, ref.path.path(), kAccessible, QStringLiteral("GetChildren"));
        const QDBusReply<QList<AccessibleRef>> reply = m_connection.call(call);
        return reply.isValid() ? reply.value() : QList<AccessibleRef>();
    }

    QStringList interfaces(const AccessibleRef& ref) const
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(ref.service, ref.path.path(), kAccessible, QStringLiteral("GetInterfaces"));
        const QDBusReply<QStringList> reply = m_connection.call(call);
        return reply.isValid() ? reply.value() : QStringList();
    }

    // The first object below ref (depth first) with this name that offers
    // the interface.
    std::optional<AccessibleRef> find(const AccessibleRef& ref, const QString& name, const QString& interface) const
    {
        for (const AccessibleRef& child : children(ref)) {
            if (this->name(child) == name && interfaces(child).contains(interface))
                return child;
            if (auto found = find(child, name, interface))
                return found;
        }
        return std::nullopt;
    }

    bool setText(const AccessibleRef& field, const QString& text) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(field.service, field.path.path(),
                                                           QStringLiteral("org.a11y.atspi.EditableText"),
                                                           QStringLiteral("SetTextContents"));
        call << text;
        const QDBusReply<bool> reply = m_connection.call(call);
        return reply.isValid() && reply.value();
    }

    // Runs the button's "Press" action, as a screen reader's activation does.
    bool press(const AccessibleRef& button) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            button.service, button.path.path(), QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"));
        call << 0;
        const QDBusReply<bool> reply = m_connection.call(call);
        return reply.isValid() && reply.value();
    }

private:
    QVariant property(const AccessibleRef& ref, const QString& name) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            ref.service, ref.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << kAccessible << name;
        const QDBusReply<QDBusVariant> reply = m_connection.call(call);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    QDBusConnection m_connection{QString()};
};

// The program's top-level windows in the order it made them, each with
// whether it has handed the compositor a picture of it (a buffer attached to
// its surface, then committed), as the protocol log tells.
QList<bool> toplevelsWithPicture(const QString& log)
{
    static const QRegularExpression surfaceOf(
        QStringLiteral(R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))"));
    static const QRegularExpression toplevel(
        QStringLiteral(R"(-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@\d+\))"));
    QList<bool> pictured;
    for (const QRegularExpressionMatch& window : toplevel.globalMatch(log)) {
        // Ids come back into use: the surface is the one made last before.
        QString surface;
        for (const QRegularExpressionMatch& made : surfaceOf.globalMatch(log.left(window.capturedStart())))
            if (made.captured(1) == window.captured(1))
                surface = made.captured(2);
        const QRegularExpression attach(QStringLiteral(R"(-> wl_surface@%1\.attach\(wl_buffer@)").arg(surface));
        const qsizetype attached = surface.isEmpty() ? -1 : log.indexOf(attach, window.capturedEnd());
        pictured << (attached >= 0 &&
                     log.indexOf(QStringLiteral("-> wl_surface@%1.commit()").arg(surface), attached) >= 0);
    }
    return pictured;
}

}  // namespace

class Wayland : public QObject {
    Q_OBJECT

    AccessibilityBus m_bus;
    QProcess m_program;
    // The protocol log goes to a file: a pipe that nobody reads while the
    // test waits for an answer over the bus could fill and stop the program.
    QTemporaryFile m_protocolLog;
    std::optional<AccessibleRef> m_root;

    // The protocol log so far, read apart from the file's own position.
    QString protocolLog() const
    {
        QFile log(m_protocolLog.fileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // The top-level windows of the program other than the main window.
    QList<AccessibleRef> otherWindows() const
    {
        QList<AccessibleRef> others;
        for (const AccessibleRef& window : m_bus.children(*m_root))
            if (m_bus.name(window) != kWindowTitle)
                others << window;
        return others;
    }

    // Types a text that is no number and presses the compute button: the
    // error box opens. Gives the box's window once it is complete and shown:
    // on the bus, showing, with its OK and Cancel, and the compositor handed
    // its picture.
    std::optional<AccessibleRef> openErrorBox(const AccessibleRef& window)
    {
        const auto field =
            m_bus.find(window, QStringLiteral("1. Odvesna"), QStringLiteral("org.a11y.atspi.EditableText"));
        const auto compute = m_bus.find(window, QStringLiteral("Prepočítať"), QStringLiteral("org.a11y.atspi.Action"));
        const qsizetype windowsBefore = toplevelsWithPicture(protocolLog()).size();
        if (!field || !compute || !m_bus.setText(*field, QStringLiteral("x")) || !m_bus.press(*compute))
            return std::nullopt;
        return waitFor<AccessibleRef>([this, windowsBefore]() -> std::optional<AccessibleRef> {
            const QList<bool> pictured = toplevelsWithPicture(protocolLog());
            if (pictured.size() <= windowsBefore || !pictured.last())
                return std::nullopt;
            const QString action = QStringLiteral("org.a11y.atspi.Action");
            for (const AccessibleRef& box : otherWindows())
                if (m_bus.showing(box) && m_bus.find(box, QStringLiteral("OK"), action) &&
                    m_bus.find(box, QStringLiteral("Cancel"), action))
                    return box;
            return std::nullopt;
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("WAYLAND_DISPLAY"), "runs on a Wayland compositor");
        QVERIFY2(m_bus.connected(), "the accessibility bus is up");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("sk_SK.UTF-8"));
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        m_program.setProcessEnvironment(environment);
        QVERIFY(m_protocolLog.open());
        m_program.setStandardErrorFile(m_protocolLog.fileName());
        m_program.start(kProgram, {});
        QVERIFY(m_program.waitForStarted());
        m_root = waitFor<AccessibleRef>([this] { return m_bus.programRoot(m_program.processId()); });
        QVERIFY2(m_root, "the program reaches the accessibility bus");
    }

    void cleanupTestCase()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    // In order: the window, a result, the error box answered with OK, then
    // with Cancel, which ends the program.
    void windowSolvesAndReportsAnErrorThenEndsWithCancel()
    {
        const auto window = waitFor<AccessibleRef>([this]() -> std::optional<AccessibleRef> {
            for (const AccessibleRef& child : m_bus.children(*m_root))
                if (m_bus.name(child) == kWindowTitle && m_bus.showing(child))
                    return child;
            return std::nullopt;
        });
        QVERIFY2(window, "the window is on the bus, showing");
        QVERIFY2(waitFor<bool>([this]() -> std::optional<bool> {
                     return toplevelsWithPicture(protocolLog()).value(0) ? std::optional(true) : std::nullopt;
                 }),
                 "the compositor has the window's picture");

        const QString editable = QStringLiteral("org.a11y.atspi.EditableText");
        const auto first = m_bus.find(*window, QStringLiteral("1. Odvesna"), editable);
        const auto second = m_bus.find(*window, QStringLiteral("2. Odvesna"), editable);
        const auto hypotenuse = m_bus.find(*window, QStringLiteral("Prepona"), editable);
        const auto compute = m_bus.find(*window, QStringLiteral("Prepočítať"), QStringLiteral("org.a11y.atspi.Action"));
        QVERIFY(first && second && hypotenuse && compute);
        QVERIFY(m_bus.setText(*first, QStringLiteral("3")));
        QVERIFY(m_bus.setText(*second, QStringLiteral("4")));
        QVERIFY(m_bus.setText(*hypotenuse, QStringLiteral("0")));
        QVERIFY(m_bus.press(*compute));
        const QString result = QStringLiteral("Prepona je dlhá: 5,00");
        QVERIFY2(waitFor<AccessibleRef>([&] { return m_bus.find(*window, result, kAccessible); }),
                 "the result line reads the hypotenuse");

        auto box = openErrorBox(*window);
        QVERIFY2(box, "the error box shows, with OK and Cancel");
        QCOMPARE(m_bus.name(*box), QStringLiteral("pytagoras"));
        const auto ok = m_bus.find(*box, QStringLiteral("OK"), QStringLiteral("org.a11y.atspi.Action"));
        QVERIFY(ok);
        QVERIFY(m_bus.press(*ok));
        QVERIFY2(waitFor<bool>([this]() -> std::optional<bool> {
                     return otherWindows().isEmpty() ? std::optional(true) : std::nullopt;
                 }),
                 "OK closes the box");
        QVERIFY2(m_program.state() == QProcess::Running, "after OK the program goes on");
        // The result written before stays.
        QVERIFY(m_bus.find(*window, result, kAccessible));

        box = openErrorBox(*window);
        QVERIFY2(box, "the error box shows again, with OK and Cancel");
        const auto cancel = m_bus.find(*box, QStringLiteral("Cancel"), QStringLiteral("org.a11y.atspi.Action"));
        QVERIFY(cancel);
        QVERIFY(m_bus.press(*cancel));
        QVERIFY2(m_program.waitForFinished(desktop::kPatienceMs), "Cancel ends the program");
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
    }

    // What the program said to the compositor along the way.
    void toldTheCompositorItsNameScaleAndTheBoxesParent()
    {
        QVERIFY(m_program.state() == QProcess::NotRunning);
        const QString log = QString::fromUtf8(m_protocolLog.readAll());

        // Each window: its xdg_toplevel object, its title, its parent.
        const QRegularExpression toplevel(
            QStringLiteral(R"(-> xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\))"));
        QStringList toplevels;
        for (const QRegularExpressionMatch& match : toplevel.globalMatch(log))
            toplevels << match.captured(1);
        QVERIFY2(toplevels.size() >= 3, qPrintable(QStringLiteral("%1 windows").arg(toplevels.size())));
        const QString main = toplevels.first();
        QVERIFY(log.contains(QStringLiteral("-> xdg_toplevel@%1.set_title(\"%2\")").arg(main, kWindowTitle)));
        // Both error boxes are children of the main window.
        for (const QString& box : toplevels.mid(1))
            QVERIFY2(log.contains(QStringLiteral("-> xdg_toplevel@%1.set_parent(xdg_toplevel@%2)").arg(box, main)),
                     qPrintable("box " + box + " has the main window as its parent"));

        // The application id names the installed desktop entry.
        QCOMPARE(QFileInfo(kDesktopEntry).completeBaseName() + ".desktop", QFileInfo(kDesktopEntry).fileName());
        QVERIFY(log.contains(QStringLiteral("-> xdg_toplevel@%1.set_app_id(\"%2\")")
                                 .arg(main, QFileInfo(kDesktopEntry).completeBaseName())));

        // The output is at scale 2, and the program draws at that scale.
        QVERIFY(log.contains(QRegularExpression(QStringLiteral(R"(wl_output@\d+\.scale\(2\))"))));
        QVERIFY(log.contains(QRegularExpression(QStringLiteral(R"(-> wl_surface@\d+\.set_buffer_scale\(2\))"))));
        // And it handed the compositor drawn pictures.
        QVERIFY(log.contains(QRegularExpression(QStringLiteral(R"(-> wl_surface@\d+\.attach\(wl_buffer@\d+)"))));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qDBusRegisterMetaType<AccessibleRef>();
    qDBusRegisterMetaType<QList<AccessibleRef>>();
    Wayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
