// A check box that switches something kept on disk shows what is on disk.
#pragma once

class QCheckBox;

namespace wagenuhr {

// Marks `box` as `on` without it counting as a toggle by the user: the box's
// handlers of `toggled` switch what it stands for.
void ShowSwitchState(QCheckBox* box, bool on);

}  // namespace wagenuhr
