#pragma once
// The application's title, which heads the error box: the program file's name without its
// folder, cut at its first ".", the first character as it is and the rest in lower case
// ("/opt/bin/TOOL.EXE" gives "Tool").

#include <QString>

QString ApplicationTitle(const QString& programPath);

// The title of the running program.
QString ApplicationTitle();
