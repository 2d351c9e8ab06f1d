// SPDX-License-Identifier: MIT
#include "unit1/qt/controls/announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

class AccessibleAnnouncer : public QAccessibleObject {
public:
    explicit AccessibleAnnouncer(Announcer* announcer) : QAccessibleObject(announcer) {}

    QAccessibleInterface* parent() const override
    {
        QWidget* place = announcer()->place();
        return place ? QAccessible::queryAccessibleInterface(place->window()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? announcer()->text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    // Visible and enabled: a notification is there while it is being read.
    QAccessible::State state() const override { return {}; }
    QRect rect() const override
    {
        QWidget* place = announcer()->place();
        return place ? QRect(place->mapToGlobal(QPoint(0, 0)), place->size()) : QRect();
    }

private:
    Announcer* announcer() const { return static_cast<Announcer*>(object()); }
};

}  // namespace

Announcer::Announcer(QWidget* place) : QObject(place), m_place(place)
{
    // The accessibility cache owns the interface and deletes it with this object.
    QAccessible::registerAccessibleInterface(new AccessibleAnnouncer(this));
}

void Announcer::announce(const QString& text)
{
    m_text = text;
    // Orca speaks a notification when it is shown: its role, its name.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
