#pragma once

#include <QString>

// Where the administrator's file of the office's sites is: zolanik/office.ini in the first folder
// of $XDG_CONFIG_DIRS (/etc/xdg when unset) that holds one, as system-wide settings are found on a
// Linux desk. The user's own configuration folder is not among them: the desk's user must not be
// able to change the list. Empty when no folder holds one. Looked up afresh at each call.
QString officeFilePath();
