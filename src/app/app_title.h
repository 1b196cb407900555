#pragma once
// The application's title (layout/application_title.h) in the toolkit's lower case.

#include <QString>

QString ApplicationTitle(const QString& programPath);

// The title of the running program.
QString ApplicationTitle();
