// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include <QMessageBox>
#include <QPushButton>

int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box(owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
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
