#pragma once
// What the plant dialogs need of the main window after OK: the plant written in the tree's order, the
// tree icons rebuilt after a colour change, and the program grids put back on their first row after the
// controller behind a device changed. User-interface thread.

namespace thermodesk {
class CKernel;
}

namespace thermodesk::dialogs {

class PlantEditHost {
  public:
    virtual ~PlantEditHost() = default;
    virtual void SaveDevices() = 0;
    virtual void RebuildTreeIcons() = 0;
    virtual void ProgramGridsToFirstRow() = 0;
};

// The kernel alone, without a window: the plant in the model's order, nothing else to update.
class KernelPlantHost final : public PlantEditHost {
  public:
    explicit KernelPlantHost(CKernel& kernel) : kernel_(kernel) {}
    void SaveDevices() override;
    void RebuildTreeIcons() override {}
    void ProgramGridsToFirstRow() override {}

  private:
    CKernel& kernel_;
};

}  // namespace thermodesk::dialogs
