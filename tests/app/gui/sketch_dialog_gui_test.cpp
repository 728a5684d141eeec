// The sketch dialog over the real 3D view: a closed stroke drawn with the sketch
// workflow opens it at the view's top right corner; its ratio, OK, Cancel and
// symmetric toggle act on the free-hand tool and the document.
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/registration/tools_registration.h"
#include "app/tools/registration/sketch_dialogs.h"
#include "app/tools/sketch/sketch_draw_dlg.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/viewlib/view_fixture.h"

using gomb::Pnt3;

namespace {

const char* const kLimitMessage = "不能生成多于50个模型！";

// The free-hand view with editable sketches switched on.
struct SketchView : FreeHandView {
    SketchView() { s.view.Sketch().advanceFun = true; }

    // A closed stroke on a circle around the view's centre.
    void DrawCircle(int radius = 100, int n = 64)
    {
        const CPoint c = Centre();
        std::vector<CPoint> pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            pts.push_back(CPoint(c.x + int(std::lround(radius * std::cos(a))),
                c.y + int(std::lround(radius * std::sin(a)))));
        }
        Stroke(pts);
    }
    CSketchDrawDlg* Dialog() const { return dynamic_cast<CSketchDrawDlg*>(tool->OptionDialog()); }
};

} // namespace

TEST(SketchDialogGui, OpensAtTheViewsTopRightWithTheToolsRatio)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.tool->m_dThickRatio = 0.8f;
    t.DrawCircle();
    EXPECT_EQ(t.doc.m_model.size(), 0);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::Outline);
    CSketchDrawDlg* dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->windowTitle().toStdString(), "轮廓线编辑");
    EXPECT_EQ(dlg->RatioEdit()->text().toStdString(), "0.80");
    EXPECT_EQ(dlg->Slider()->value(), 40);
    EXPECT_EQ(dlg->Slider()->minimum(), 1);
    EXPECT_EQ(dlg->Slider()->maximum(), 100);

    const QPoint viewTopRight = t.w->mapToGlobal(QPoint(t.w->width(), 0));
    const QRect frame = dlg->frameGeometry();
    EXPECT_EQ(frame.x() + frame.width(), viewTopRight.x());
    EXPECT_EQ(frame.y(), viewTopRight.y());
}

TEST(SketchDialogGui, OKBuildsWithTheTypedRatioAndKeepsTheSliderInStep)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.DrawCircle();
    CSketchDrawDlg* dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);

    // Typing moves the slider along but leaves the tool's ratio for OK.
    dlg->RatioEdit()->setText("1.23");
    EXPECT_EQ(dlg->Slider()->value(), 61);
    EXPECT_FLOAT_EQ(t.tool->m_dThickRatio, 1.0f);
    EXPECT_EQ(dlg->RatioEdit()->text().toStdString(), "1.23");

    CountedFlatView flat;
    t.doc.SetViews(t.doc.GetToyView(), &flat);
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    EXPECT_GT(flat.renders, 0) << "the new part's outline shows in the flat view";
    t.doc.SetViews(t.doc.GetToyView(), nullptr);
    EXPECT_FLOAT_EQ(t.tool->m_dThickRatio, 1.23f);
    EXPECT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.m_model.subToys[0].name, "Toy0");
    EXPECT_TRUE(t.messages.empty());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Outline);
    EXPECT_EQ(t.tool->m_stroke2D.size(), 0u);
    EXPECT_FALSE(t.s.view.Sketch().symmetric);

    // The next sketch starts from that ratio; the slider sets it at once.
    t.DrawCircle(80);
    dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->RatioEdit()->text().toStdString(), "1.23");
    dlg->Slider()->setValue(75);
    EXPECT_FLOAT_EQ(t.tool->m_dThickRatio, 1.5f);
    EXPECT_EQ(dlg->RatioEdit()->text().toStdString(), "1.50");

    // A ratio the slider cannot show is built as typed, clamped into range.
    dlg->RatioEdit()->setText("7");
    EXPECT_EQ(dlg->Slider()->value(), 100);
    dlg->RatioEdit()->setText("1e400"); // past a double's range: the largest ratio
    EXPECT_EQ(dlg->Slider()->value(), 100);
    dlg->RatioEdit()->setText("0.01");
    EXPECT_EQ(dlg->Slider()->value(), 1);
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    EXPECT_FLOAT_EQ(t.tool->m_dThickRatio, 0.01f);
    EXPECT_EQ(dlg->RatioEdit()->text().toStdString(), "0.01");
}

TEST(SketchDialogGui, OKWithARatioOfNothingBuildsAtTheSlidersFirstStep)
{
    // 0 typed (or text that is no number) refused the part with 模型生成失败！ and
    // left the tool at ratio 0: every stroke after, with the dialog or without,
    // was refused the same way.
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    for (const char* typed : {"0", "abc"}) {
        SCOPED_TRACE(typed);
        const int parts = t.doc.m_model.size();
        t.DrawCircle();
        CSketchDrawDlg* dlg = t.Dialog();
        ASSERT_NE(dlg, nullptr);
        dlg->RatioEdit()->setText(QString::fromUtf8(typed));
        EXPECT_EQ(dlg->Slider()->value(), 1);
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(t.messages.empty());
        EXPECT_FLOAT_EQ(t.tool->m_dThickRatio, 0.02f);
        EXPECT_EQ(dlg->RatioEdit()->text().toStdString(), "0.02");
        EXPECT_EQ(t.doc.m_model.size(), parts + 1);
    }
    t.s.view.Sketch().advanceFun = false;
    t.DrawCircle(70);
    EXPECT_TRUE(t.messages.empty());
    EXPECT_EQ(t.doc.m_model.size(), 3) << "a stroke without the dialog builds at the kept ratio";
}

TEST(SketchDialogGui, OKWithFiftyPartsShowsTheLimitAndAddsNothing)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.FillWithParts(49);
    t.DrawCircle();
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    CSketchDrawDlg* dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    t.FillWithParts(50);
    const int steps = t.doc.UndoStepCount();

    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    EXPECT_EQ(t.doc.m_model.size(), 50);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], kLimitMessage);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    // The sketch is dropped all the same.
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Outline);
}

// The refusal is a message box, whose event loop repaints the open dialogs while
// OK is still at work; they ask for the tool again. The OK that showed the
// message goes on with the tool it had: it drops the sketch and hides.
TEST(SketchDialogGui, OKGoesOnAfterARefusalWhoseMessageRepaintsTheDialogs)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.FillWithParts(49);
    t.DrawCircle();
    CSketchDrawDlg* dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    t.FillWithParts(50);
    const platform::Prompter fixture = platform::SetPrompter([&](const platform::MsgRequest& r) {
        t.messages.push_back(r.text);
        FreeHandSketchTarget(&t.s.view);
        return platform::MsgAnswer::OK;
    });

    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    platform::SetPrompter(fixture);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Outline);
}

TEST(SketchDialogGui, CancelDropsTheSketchAndReturnsToDrawing)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.DrawCircle();
    CSketchDrawDlg* dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    t.s.view.Sketch().symmetric = true;
    dlg->RatioEdit()->setText("1.9");

    QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(t.doc.m_model.size(), 0);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Outline);
    EXPECT_FLOAT_EQ(t.tool->m_dThickRatio, 1.0f);
    EXPECT_TRUE(t.s.view.Sketch().symmetric);

    // Escape is Cancel too.
    t.s.view.Sketch().symmetric = false;
    t.DrawCircle();
    dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(t.tool->m_sketch.m_bHasSketch);
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_FALSE(dlg->isVisible());
}

TEST(SketchDialogGui, SymmetricToggleMirrorsTheSketchAndRecordsIt)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.DrawCircle(120);
    CSketchDrawDlg* dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    const int steps = t.doc.UndoStepCount();

    QTest::mouseClick(dlg->SymmetricButton(), Qt::LeftButton);
    CSketchCurve& sketch = t.tool->m_sketch;
    ASSERT_TRUE(sketch.m_bSymmetric);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const gomb::cvector<Pnt3>& p = sketch.m_spline.GetCtrlPointArr();
    const int n = int(p.size());
    ASSERT_GE(n, 4);
    EXPECT_EQ(sketch.m_spline.GetMode(), 4ul);
    EXPECT_FALSE(sketch.m_polyLines.empty());
    // Points 0 and n/2 span the mirror plane, seen along the view.
    const Pnt3 f = t.s.view.m_viewVec1.Cross(p[n / 2] - p[0]).Normalize();
    for (int i = 1; i < n / 2; ++i) {
        const Pnt3 d = p[0] - p[i];
        const Pnt3 image = p[i] + f * (2 * (d.x * f.x + d.y * f.y + d.z * f.z));
        EXPECT_NEAR((image - p[n - i]).Magnitude(), 0, 1e-6) << i;
    }

    // Switching it off keeps the points.
    const Pnt3 kept = p[1];
    QTest::mouseClick(dlg->SymmetricButton(), Qt::LeftButton);
    EXPECT_FALSE(sketch.m_bSymmetric);
    EXPECT_EQ(sketch.m_spline.p(1).x, kept.x);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
}

TEST(SketchDialogGui, PreviewDrawsTheCrossSectionOfTheRatio)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.DrawCircle();
    CSketchDrawDlg* dlg = t.Dialog();
    ASSERT_NE(dlg, nullptr);
    C2DSection* preview = dlg->Preview();
    ASSERT_EQ(preview->size(), QSize(160, 60));
    auto redAt = [&](int x, int y) {
        const QImage img = preview->grab().toImage();
        const QColor c = img.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // Ratio 1: a circle from x = 50 to 110 across the full height.
    EXPECT_TRUE(redAt(50, 30));
    EXPECT_TRUE(redAt(109, 30));
    EXPECT_FALSE(redAt(45, 30));
    EXPECT_FALSE(redAt(80, 30));
    // Ratio 0.5 (typed): from x = 65 to 95.
    dlg->RatioEdit()->setText("0.5");
    EXPECT_FLOAT_EQ(preview->m_fPreviewRatio, 0.5f);
    EXPECT_TRUE(redAt(65, 30));
    EXPECT_FALSE(redAt(55, 30));
}

TEST(SketchDialogGui, SketchDrawingRestoresTheGLState)
{
    SketchView t;
    ASSERT_TRUE(t.s.exposed);
    t.DrawCircle();
    CSketchCurve& sketch = t.tool->m_sketch;
    ASSERT_TRUE(sketch.m_bHasSketch);
    sketch.m_bSymmetric = true;
    sketch.m_selected.push_back(1);
    sketch.m_nDragPoint = 2;

    t.s.view.m_gl.SceneBegin();
    glLineWidth(3.0f);
    glPointSize(4.0f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    sketch.Draw(Pnt3(0, 0, 1), 5.0, 0x0000FF);
    GLfloat width = 0, size = 0, colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE), GL_FALSE);
    t.s.view.m_gl.SceneEnd();
    EXPECT_FLOAT_EQ(width, 3.0f);
    EXPECT_FLOAT_EQ(size, 4.0f);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
}
