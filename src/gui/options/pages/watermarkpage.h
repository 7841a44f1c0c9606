#pragma once

#include "gui/options/pages/toptionpage.h"
#include "base/watermark/watermarklist.h"
#include "base/watermark/watermarkliststore.h"

#include <memory>

class TWaterMark;

namespace Ui {
class TWatermarkPage;
}

// The Watermark page: the switch, the list of the user's watermarks with their check
// states, and the buttons that edit, delete and reorder them. The list file follows the
// display order and is saved after every change made here; the rows own their entries.
class TWatermarkPage : public TOptionPage {
    Q_OBJECT
public:
    explicit TWatermarkPage(QWidget *parent = nullptr);
    ~TWatermarkPage() override;

    // The switch from MergeSetting and the list from its file (the folder is prepared first).
    void load() override;
    // The switch into MergeSetting and, while it is on, the check states into their file.
    bool save(QStringList &failures) override;
    // The list and its tool column follow the switch.
    void applyEnabling() override;

    // The switch is on but no watermark is checked: "Ok" must not go on.
    bool switchedOnWithNothingChecked() const;
    const TWatermarkList &watermarkList() const { return m_watermarks; }

private:
    void AddWaterMarktoListView(TWaterMark *entry);
    void LoadWaterMarkList();
    // Writes the list file in display order; false, with the reason, when it could not be
    // written (or a file that failed to load could not be set aside first).
    bool SaveWatermarkList(QString *error);
    // Writes the check-status file while "Applying Watermark" is on; false, with the
    // reason, when it could not be written.
    bool SaveCheckStatus(QString *error);
    void RestoreCheckStatus();
    void RefreshCaptions();
    void MoveListItem(bool up);
    void loadWatermarkFile();
    void addWatermark(int kind);
    void editSelectedWatermark();
    void btndeleteClick();
    void btnMoveupClick();
    void btnMoveDownClick();
    void lvWatermarkSelectItem();
    void tellSetAside();
    // Saves the page's files after a change made on it; a failed save is told at once.
    void saveWatermarkChange(bool withCheckStatus);

    std::unique_ptr<Ui::TWatermarkPage> ui;
    TWatermarkList m_watermarks;
    std::unique_ptr<WatermarkListStore> m_watermarkStore;
};
