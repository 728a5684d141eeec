#pragma once
// The two views and the status bar as the document and the views see them: the
// 3D view as a DocToyView, the flat view as a DocFlatView, the 3D view's current
// tool as a DocTool, and the main window's status bar as status panes.
#include <cstdint>
#include <functional>
#include <memory>

#include "app/model/doc_tool.h"
#include "app/model/doc_views.h"
#include "app/views/toy_view.h"
#include "platform/status_panes.h"

#include <QPointer>

class CDrawDoc;
class CPatView;
class CProgStatusBar;

class ToyViewDocAdapter : public DocToyView {
public:
    ToyViewDocAdapter(CToyView& view, CDrawDoc& doc);
    ~ToyViewDocAdapter() override;

    bool IsActive() const override;
    gomb::TNode& SceneNode() override;
    gomb::TNode SavedSceneNode() override;
    gomb::TNode& OrientNode() override;
    double& HalfWidth() override;
    int& ViewIndex() override;
    void RestoreNodes(const gomb::TNode& scene, const gomb::TNode& orient) override;
    DocTool* CurrentTool() override;
    void ChangeToFreeHandDrawToy() override;
    DocModelTree* ModelTree() override;
    void SetSymmetricSketch(bool on) override;
    void TakeFocus() override;
    void Render() override;
    void ShowNow() override;
    void ShowNowIfCovered() override;
    void FileNewIn3DOpen() override;
    void RegisterAsCurrentView() override;
    void ClearPickedPoints() override;
    void ResetNodesToDefault() override;
    void ReleasePartBuffers(int part) override;
    void GetViewCorners(gomb::Pnt3& corner0, gomb::Pnt3& corner1) override;
    void InitSubToyTexPaint(int part, std::uint32_t colour) override;
    void ResetInteractionState() override;
    void RebuildViewData() override;
    void RecomputeScreenAxes() override;
    void UpdateTipsPage() override;
    void ShowToolHint() override;
    void ClearCurrentPart() override;
    gomb::Pnt3 ViewVector() override;
    bool GetVisibleCorners(gomb::Pnt3& topLeft, gomb::Pnt3& bottomRight) override;
    void PlacePicture(float halfWidth, const gomb::Pnt3& offset) override;
    bool ReadFrame(std::vector<unsigned char>& pixels, int& width, int& height) override;
    std::uint32_t ModelColour() const override;
    void ZoomToModel() override;
    void FitIfNothingInSight() override;

    // The model tree dialog, once one exists (not owned).
    void SetModelTree(DocModelTree* tree) { m_tree = tree; }

private:
    class PlainTool;
    CToyView& m_view;
    CDrawDoc& m_doc;
    DocModelTree* m_tree = nullptr;
    std::unique_ptr<PlainTool> m_plain;
};

class FlatViewDocAdapter : public DocFlatView {
public:
    explicit FlatViewDocAdapter(CPatView& view) : m_view(view) {}
    bool IsActive() const override;
    void Render() override;
    void ShowNow() override;
    void MarkNeedsFreshRender() override;
    void ShowStatusMessage() override;

private:
    CPatView& m_view;
};

// The panes of the main window's status bar.
class ProgStatusPanes : public platform::StatusPanes {
public:
    explicit ProgStatusPanes(CProgStatusBar* bar);
    int PaneCount() const override;
    void SetPaneText(int index, const std::string& text) override;
    std::string GetPaneText(int index) const override;

private:
    CProgStatusBar* bar() const;
    CProgStatusBar* m_bar;
    QPointer<QObject> m_alive; // null once the bar has gone
};
