#pragma once

class QLineEdit;

// Password entries show every character as a bullet (U+2022), whatever the widget
// style would use. Installs that mask on the entry; its echo mode stays as it is.
void UseBulletMask(QLineEdit* edit);
