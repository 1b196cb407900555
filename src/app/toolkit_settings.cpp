#include "app/toolkit_settings.h"

#include <QSettings>

void KeepNoToolkitSettings() {
  // "/dev/null" is a device, never a folder: QSettings can neither find a file below it nor
  // create the folder to write one, whatever the user's rights (root included), so a sync
  // fails quietly with an access error and the settings live in memory for this run only.
  const QString nowhere = QStringLiteral("/dev/null");
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, nowhere);
}
