#pragma once

#include <QString>
#include <QStringList>

// `orvalis printer start|stop|status|install|remove`: the arguments are those after "printer".
inline constexpr int PrinterNotRunningExitCode = 24;
inline constexpr int PrinterRightsExitCode = 25;
inline constexpr int PrintingSystemExitCode = 26;

QString PrinterUsageText();
int RunPrinterCommand(const QStringList &arguments);
