/*
 * Implements Clock on Qt's current time: a fixed 24-hour HH:mm:ss form, and the system locale's
 * long time form.
 */
#include "desktop/app/qt_clock.h"

#include <QLocale>
#include <QTime>

#include "desktop/app/text.h"

namespace veld::desktop {

std::u16string QtClock::timeOfDay() const {
    return u16(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

std::u16string QtClock::longTimeOfDay() const {
    return u16(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat));
}

}  // namespace veld::desktop
