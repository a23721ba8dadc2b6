// The check box that shows what is on disk, and switches it.
#include "switch_box.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace wagenuhr {

void ShowSwitchState(QCheckBox* box, bool on)
{
    const QSignalBlocker blocker(box);
    box->setChecked(on);
}

}  // namespace wagenuhr
