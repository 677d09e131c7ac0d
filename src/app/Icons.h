#pragma once
// The program's icon and the toolbar's button images, drawn in code.

#include <QIcon>

QIcon MakeAppIcon();
// The 16 x 15 image of a toolbar command; an empty icon for other ids.
QIcon MakeToolBarIcon(int id);
