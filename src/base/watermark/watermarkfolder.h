#pragma once

#include <QString>

// Where the watermark files live: <data folder>/Korvena/Tessivo/, the data folder being
// the common application-data folder ($XDG_DATA_HOME). All paths are read at the moment
// of the call, so a changed XDG_DATA_HOME takes effect at once.
QString WatermarkVendorFolder();      // .../Korvena/
QString WatermarkProductFolder();     // .../Korvena/Tessivo/
QString WatermarkListFilePath();      // .../Korvena/Tessivo/Default.wm
QString WatermarkCheckStatusFilePath(); // .../Korvena/Tessivo/WaterMarkCheckStatus.txt
QString WatermarkFontListFilePath();  // .../Korvena/Tessivo/FontList.txt
// The starting list beside the program: "Default.wm" in the program folder.
QString StartingWatermarkListPath();

// Creates the vendor and product folders when missing and, when the list file is missing,
// copies the starting list there. Failures are ignored: without a list file the page
// starts empty and the first save creates it.
void PrepareWatermarkFolder();
