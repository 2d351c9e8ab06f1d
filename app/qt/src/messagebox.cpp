// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include "errortextview.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// A line of the box holds about this many average characters at most: wider
// is hard to read.
constexpr int kLongestLineInCharacters = 75;

// The box as a screen reader meets it: an alert, named by its title, whose
// text is the text view inside it.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
};

QAccessibleInterface* accessibleMessageDialog(const QString& className, QObject* object)
{
    if (className == QLatin1String("MessageDialog") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

// The room the window manager's frame and title bar take around the box,
// guessed before the box is shown: a few lines of text.
int decorationAllowance(const QFontMetrics& metrics)
{
    return 4 * metrics.height();
}

}  // namespace

int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleMessageDialog);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);

    MessageDialog box(owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(caption));

    auto* grid = new QGridLayout(&box);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int iconColumn = 0;
    if (flags & MessageBoxFlags::IconError) {
        auto* icon = new QLabel(&box);
        icon->setObjectName(QStringLiteral("ErrorIcon"));
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        const qreal ratio = owner ? owner->devicePixelRatioF() : qApp->devicePixelRatio();
        icon->setPixmap(
            box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(QSize(size, size), ratio));
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
        iconColumn = size + grid->horizontalSpacing();
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), &box);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    QPushButton* cancel = nullptr;
    if (flags & MessageBoxFlags::OkCancel) {
        cancel = new QPushButton(QStringLiteral("Cancel"), &box);
        cancel->setObjectName(QStringLiteral("CancelButton"));
        buttons->addWidget(cancel);
    }
    grid->addLayout(buttons, 1, 0, 1, 2);

    // The text takes what the screen leaves beside the icon and above the
    // buttons; beyond that it scrolls.
    auto* view = new ErrorTextView(QString::fromStdString(text), &box);
    view->setObjectName(QStringLiteral("ErrorText"));
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QMargins margins = grid->contentsMargins();
    const QFontMetrics metrics(box.font());
    const int roomWide =
        available.width() - decorationAllowance(metrics) - margins.left() - margins.right() - iconColumn;
    const int roomHigh = available.height() - decorationAllowance(metrics) - margins.top() - margins.bottom() -
                         grid->verticalSpacing() - ok->sizeHint().height();
    view->fitInto(QSize(std::clamp(kLongestLineInCharacters * metrics.averageCharWidth(), 1, std::max(1, roomWide)),
                        std::clamp(available.height() * 2 / 3, 1, std::max(1, roomHigh))));
    grid->addWidget(view, 0, 1, Qt::AlignLeft | Qt::AlignTop);

    bool okChosen = false;
    QObject::connect(ok, &QPushButton::clicked, &box, [&] {
        okChosen = true;
        box.accept();
    });
    if (cancel)
        QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    ok->setFocus();

    box.exec();
    // Escape and the close button reject the box: Cancel, where there is one.
    return okChosen || !cancel ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
}

#include "messagebox.moc"
