#pragma once
// The two modal plane dialogs of the part commands. CSetMirrorPlaneDlg
// ("设置镜像对称面") chooses the plane of a mirrored paste; CSetSymPlaneDlg
// ("设置对称面") places the plane of a symmetry operation interactively while the
// 3D view draws it. Planes are numbered 1 left-right (x), 2 front-back (z),
// 3 up-down (y); choosing one turns the view so that the plane is seen edge-on.
// The symmetry dialog's behaviour lives in symplane::SymPlaneLogic.
#include <QDialog>

#include "app/model/sym_plane_logic.h"

class CToyView;
class QRadioButton;
class QSlider;

class CSetMirrorPlaneDlg : public QDialog {
public:
    explicit CSetMirrorPlaneDlg(CToyView* view, QWidget* parent = nullptr);
    // Radio 281, 282 or 283.
    void OnPlane(int plane);

    int m_nPlane = 1;
    CToyView* m_pView;

private:
    QRadioButton* m_radios[3] = {nullptr, nullptr, nullptr};
};

class CSetSymPlaneDlg : public QDialog {
public:
    // Works on the view's symmetry state, which the caller has prepared.
    explicit CSetSymPlaneDlg(CToyView* view, QWidget* parent = nullptr);

    void OnPlane(int plane);
    void OnType(int type);
    void OnChangeSide();
    void OnSlider(int position);

    int Plane() const { return m_logic.plane; }
    // 1 symmetric body, 2 symmetric copy.
    int Type() const { return m_logic.type; }
    QSlider* Slider() const { return m_slider; }

protected:
    // Opens in the top-left corner of the 3D view, where it hides neither the
    // part and the plane it places (the view is fitted around them) nor the tips
    // window in the bottom-right corner.
    void showEvent(QShowEvent* event) override;

private:
    // Turns the view when a choice asks for it, then draws it.
    void Follow(int standardView);
    void SyncControls();

    CToyView* m_pView;
    symplane::SymPlaneLogic m_logic;
    QRadioButton* m_planes[3] = {nullptr, nullptr, nullptr};
    QRadioButton* m_types[2] = {nullptr, nullptr};
    QSlider* m_slider = nullptr;
};
