// The machine's time of day as Qt reads and formats it.
#pragma once

#include "ports/ports.h"

namespace veld::desktop {

class QtClock final : public Clock {
  public:
    std::u16string timeOfDay() const override;
    std::u16string longTimeOfDay() const override;
};

}  // namespace veld::desktop
