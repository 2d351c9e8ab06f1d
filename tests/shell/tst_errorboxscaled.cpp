// SPDX-License-Identifier: MIT
// The error box on a desktop at 200 %: everything a user needs (the error
// icon, the message, OK and Cancel) lies inside the box's own window, the box
// lies on the screen, the icon is drawn where its label is, and a real click
// at the place where OK is drawn answers OK.
#include "desktopdriver.h"
#include "errorboxcheck.h"
#include "probeform.h"

#include "appshell/tapplication.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Where a widget lies inside its top-level window.
QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The share of an area's pixels that stand out from the dialog's background
// (the colour at the picture's top-left corner).
double inkIn(const QImage& image, const QRect& area)
{
    const QRgb background = image.pixel(2, 2);
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink += qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background)) +
                       qAbs(qBlue(pixel) - qBlue(background)) >
                   96;
        }
    return double(ink) / (area.width() * area.height());
}

// The same rectangle in the screen's pixels.
QRect inPixels(const QRect& logical, qreal ratio)
{
    return QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                 QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

struct SeenBox {
    bool appeared = false;
    qreal ratio = 0;
    QSize pictureSize;  // of the box's window, as the server shows it
    QSize expectedPictureSize;
    QString notShown;    // what lies outside the box's window or off the screen
    double iconInk = 0;  // in the icon label's place in the picture
    double iconRed = 0;  // of that, strongly red, as the error icon is
    double okInk = 0;    // in the OK button's place: its frame and caption
    bool clickMissed = false;
};

}  // namespace

class ErrorBoxScaled : public QObject {
    Q_OBJECT

public:
    explicit ErrorBoxScaled(TProbeForm* form) : m_form(form) {}

private:
    void inspectAndClickOk(SeenBox& seen)
    {
        QDialog* box = errorbox::openBox();
        if (!box) {
            QTimer::singleShot(20, [this, &seen] { inspectAndClickOk(seen); });
            return;
        }
        // Whatever goes wrong below, Enter closes the box in the end, so the
        // test goes on.
        QPointer<QDialog> guard(box);
        auto closeAnyway = qScopeGuard([guard] {
            if (guard && guard->isVisible())
                QTest::keyClick(guard, Qt::Key_Return);
        });
        QVERIFY2(QTest::qWaitForWindowExposed(box, desktop::kPatienceMs), "the box shows on the screen");
        seen.appeared = true;
        seen.ratio = box->devicePixelRatioF();

        // The window manager frames and places the box a moment after it
        // maps; a slow run sees it before that, so wait for what a user sees.
        QImage picture;
        seen.notShown = errorbox::waitUntilShown(box, {"ErrorIcon", "ErrorText", "OkButton", "CancelButton"}, &picture);
        errorbox::keepPicture(picture, QStringLiteral("errorbox-200"));
        seen.pictureSize = picture.size();
        seen.expectedPictureSize = box->size() * seen.ratio;
        auto* icon = box->findChild<QLabel*>(QStringLiteral("ErrorIcon"));
        auto* ok = box->findChild<QAbstractButton*>(QStringLiteral("OkButton"));
        auto* cancel = box->findChild<QAbstractButton*>(QStringLiteral("CancelButton"));
        if (icon && !icon->pixmap().isNull()) {
            // The icon is drawn inside its label; its label's place, in pixels.
            const QRect area = inPixels(inWindow(icon), seen.ratio) & picture.rect();
            seen.iconInk = inkIn(picture, area);
            int red = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    red += qRed(pixel) > 160 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
                }
            seen.iconRed = double(red) / (area.width() * area.height());
        }
        QVERIFY(ok && ok->text() == QStringLiteral("&OK"));
        QVERIFY(cancel && cancel->text() == QStringLiteral("Cancel"));
        seen.okInk = inkIn(picture, inPixels(inWindow(ok), seen.ratio) & picture.rect());

        const QString notClicked = errorbox::clickWithTheMouse(ok);
        QVERIFY2(notClicked.isEmpty(), qPrintable(notClicked));
        // A click that missed leaves the box open: it is noted, and Enter answers.
        seen.clickMissed = !QTest::qWaitFor([guard] { return !guard || !guard->isVisible(); }, desktop::kPatienceMs);
    }

    TProbeForm* m_form;

private slots:
    void initTestCase()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form, desktop::kPatienceMs));
        QCOMPARE(m_form->devicePixelRatioF(), 2.0);  // the desktop is at 200 %
    }

    void boxShowsEverythingInsideItsWindowAndOkAnswersAClick()
    {
        m_form->onClick = [] { throw EInvalidOp(); };
        SeenBox seen;
        QTimer::singleShot(0, [this, &seen] { inspectAndClickOk(seen); });
        QTest::mouseClick(m_form->button(), Qt::LeftButton);

        QVERIFY2(seen.appeared, "the box appeared and closed");
        QCOMPARE(seen.ratio, 2.0);
        QVERIFY2(seen.notShown.isEmpty(), qPrintable(seen.notShown));
        QCOMPARE(seen.pictureSize, seen.expectedPictureSize);
        QVERIFY2(seen.iconInk > 0.2, qPrintable(QString::number(seen.iconInk)));
        QVERIFY2(seen.iconRed > 0.1, qPrintable(QString::number(seen.iconRed)));
        QVERIFY2(seen.okInk > 0.05, qPrintable(QString::number(seen.okInk)));
        QVERIFY2(!seen.clickMissed, "the click at OK's place answered the box");
        // OK lets the program go on: the window takes clicks again.
        QVERIFY(!Application->Terminated());
        QVERIFY(m_form->isEnabled() && QApplication::activeModalWidget() == nullptr);
        QCOMPARE(m_form->clicks, 1);
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    TProbeForm* form = nullptr;
    Application->CreateForm(form);
    ErrorBoxScaled test(form);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorboxscaled.moc"
