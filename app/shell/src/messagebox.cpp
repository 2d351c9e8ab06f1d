// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Beyond this many characters on one line the text cannot fit on any screen,
// and measuring it would only cost time.
constexpr qsizetype kLongestMeasuredLine = 2000;

// Whether the text, laid out line by line as the box's label lays it out,
// stays within a good part of the screen; otherwise the box would run off it.
bool fitsOnScreen(const QString& text, const QFont& font, const QSize& screen)
{
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (static_cast<qint64>(lines.size()) * metrics.lineSpacing() > screen.height() / 2)
        return false;
    for (const QString& line : lines) {
        if (line.size() > kLongestMeasuredLine || metrics.horizontalAdvance(line) > screen.width() * 2 / 3)
            return false;
    }
    return true;
}

// The text with every line longer than a view's line broken into pieces: the
// view lays out only the pieces in sight, where one line of a megabyte would
// take seconds to lay out as a whole.
QString brokenIntoPieces(const QString& text)
{
    constexpr qsizetype kPiece = 100;
    QString broken;
    broken.reserve(text.size() + text.size() / kPiece + 1);
    qsizetype sinceBreak = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n')) {
            sinceBreak = 0;
        } else if (sinceBreak >= kPiece && !c.isLowSurrogate()) {
            broken += QLatin1Char('\n');
            sinceBreak = 0;
        }
        broken += c;
        ++sinceBreak;
    }
    return broken;
}

// Shows the whole text in a scrollable view in place of the box's label: a
// field text of any length stays readable and the buttons stay on the screen.
void showInScrollableView(QMessageBox& box, const QString& text, const QSize& screen)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (label == nullptr || grid == nullptr)
        return;  // the box keeps its label and the text as it is
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);

    auto* view = new QPlainTextEdit(&box);
    view->setObjectName(QStringLiteral("ErrorText"));
    view->setReadOnly(true);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setPlainText(brokenIntoPieces(text));
    view->setFixedSize(qMin(560, screen.width() * 2 / 3), qMin(320, screen.height() / 2));
    view->setFocusPolicy(Qt::ClickFocus);  // Enter and Escape stay with the buttons
    label->clear();
    label->hide();
    grid->addWidget(view, row, column, rowSpan, columnSpan);
    // A screen reader reads the labels of an alert, and the alert's
    // description when it has none: the view is no label.
    box.setAccessibleDescription(text);
}

}  // namespace

int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box(owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    const QString plainText = QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    if (fitsOnScreen(plainText, box.font(), screenSize)) {
        box.setText(plainText);
    } else {
        showInScrollableView(box, plainText, screenSize);
    }
    if (flags & MessageBoxFlags::IconError)
        box.setIcon(QMessageBox::Critical);

    QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    QPushButton* cancel = nullptr;
    if (flags & MessageBoxFlags::OkCancel) {
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("CancelButton"));
    }
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);

    box.exec();
    return box.clickedButton() == ok ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
}
