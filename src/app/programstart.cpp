#include "programstart.h"

#include "platform/programfile.h"
#include "settings/securityset.h"
#include "workfolder/converterfolders.h"

void PrepareProgramStart()
{
    if (SecuritySet) {
        SecuritySet->hAppPath = platform::ProgramFolder();
        // A failed save only loses the remembered folder; the start goes on.
        (void)SecuritySet->SaveToRegistry();
    }
    PrepareConverterFolders();
}
