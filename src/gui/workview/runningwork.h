#pragma once

// Work that runs beside the main window (a batch run, the hot-directory service) and must
// be over before the window and its panels go away.
class RunningWork {
public:
    virtual ~RunningWork() = default;
    virtual bool isRunning() const = 0;
    // Asks the work to end soon; does not wait. The window keeps handling events until
    // isRunning() answers false, since the work may be waiting on the window's thread.
    virtual void requestStop() = 0;
};
