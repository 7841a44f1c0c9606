#include "gui/mainwindow/programstart.h"

#include "base/platform/programfile.h"
#include "base/settings/securityset.h"
#include "base/workfolder/converterfolders.h"

void PrepareProgramStart()
{
    if (SecuritySet) {
        SecuritySet->hAppPath = platform::ProgramFolder();
        // A failed save only loses the remembered folder; the start goes on.
        (void)SecuritySet->SaveToRegistry();
    }
    PrepareConverterFolders();
}
