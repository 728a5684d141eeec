#include "app/frame/toolbar_images.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/frame/command_table.h"

using namespace cmd;

namespace {

QString ResourcePath(const std::string& name)
{
    return QStringLiteral(":/toolbar/%1.svg").arg(QString::fromStdString(name));
}

// The largest device pixel ratio an icon has a picture for.
constexpr int kLargestIconScale = 3;

// An icon whose pictures are drawn when they are first asked for: the program's
// own toolbar stays hidden while a document window shows its bars, and a screen
// of ratio 1 needs none of the larger pictures (drawing them took longer than
// the rest of the start's bar making). The pictures, once drawn, are those an
// icon given every ratio at once holds, and a plain icon of them answers every
// request: a ratio of 1 at the picture's size needs only the ratio-1 picture
// (the one such an icon picks), anything more draws the others first.
class DrawnOnDemandIconEngine : public QIconEngine {
public:
    DrawnOnDemandIconEngine(std::string name, const QSize& size)
        : m_name(std::move(name)), m_size(size)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Need(true);
        m_drawn.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Need(true);
        return m_drawn.actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Need(Exceeds(size));
        return m_drawn.pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (!(scale > 1.0))
            return pixmap(size, mode, state);
        Need(true);
        return m_drawn.pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        Need(true);
        return m_drawn.availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DrawnOnDemandIconEngine(*this); }

private:
    bool Exceeds(const QSize& size) const
    {
        return size.width() > m_size.width() || size.height() > m_size.height();
    }
    // Draws the ratio-1 picture, and the larger ones when asked, in that order.
    void Need(bool larger)
    {
        for (int scale = m_drawnUpTo + 1; scale <= (larger ? kLargestIconScale : 1); ++scale) {
            m_drawn.addPixmap(QPixmap::fromImage(RenderToolbarImage(m_name, m_size, scale)));
            m_drawnUpTo = scale;
        }
    }

    std::string m_name;
    QSize m_size;
    QIcon m_drawn;
    int m_drawnUpTo = 0;
};

} // namespace

std::string ToolbarImageName(unsigned commandId)
{
    static const std::map<unsigned, const char*> names = {
        {kFileNew, "file_new"},
        {kFileOpen, "file_open"},
        {kFileSave, "file_save"},
        {kUndo, "undo"},
        {kRedo, "redo"},
        {kRotate, "rotate"},
        {kMove, "move"},
        {kScale, "scale"},
        {kZoomToModel, "zoom_to_model"},
        {kRenderMode, "render_mode"},
        {kViewPoint, "view_point"},
        {kRuler, "ruler"},
        {kSelect, "select"},
        {kSketch, "sketch"},
        {kEllipsoidOutline, "ellipsoid_outline"},
        {kRevolve, "revolve"},
        {kMerge, "merge"},
        {kLocalShape, "local_shape"},
        {kCut, "cut"},
        {kTrim, "trim"},
        {kSmoothAll, "smooth_all"},
        {kRefineAll, "refine_all"},
        {kMirror, "mirror"},
        {kJoint, "joint"},
        {kContour, "contour"},
        {kSphere, "sphere"},
        {kCube, "cube"},
        {kCylinder, "cylinder"},
        {kCone, "cone"},
        {kBrush, "brush"},
        {kCurvePaint, "curve_paint"},
        {kFill, "fill"},
        {kPickColour, "pick_colour"},
        {kHeartOutline, "heart_outline"},
        {kPipe, "pipe"},
        {kSplit, "split"},
        {kAxisDeform, "axis_deform"},
        {kLoopStretch, "stretch"},
        {kStretch, "line_stretch"},
        {kEllipsePaint, "ellipse_paint"},
        {kHeartPaint, "heart_paint"},
        {kFreeLine, "free_line"},
    };
    const auto it = names.find(commandId);
    return it == names.end() ? std::string() : std::string(it->second);
}

bool HasToolbarImage(const std::string& name)
{
    return !name.empty() && QFile::exists(ResourcePath(name));
}

QImage RenderToolbarImage(const std::string& name, const QSize& size, int scale)
{
    if (!HasToolbarImage(name) || size.isEmpty())
        return QImage();
    QSvgRenderer renderer(ResourcePath(name));
    if (!renderer.isValid())
        return QImage();
    scale = std::max(scale, 1);
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A square drawing in a wider or taller picture keeps its proportions, centred.
        const int side = std::min(image.width(), image.height());
        renderer.render(&painter, QRectF((image.width() - side) / 2.0,
                                         (image.height() - side) / 2.0, side, side));
    }
    image.setDevicePixelRatio(scale);
    return image;
}

namespace {

QImage DrawStrip(const std::vector<unsigned>& buttons, int scale)
{
    const int cell = CToolBar24::kImageSize * scale;
    const auto count = std::count_if(buttons.begin(), buttons.end(), [](unsigned id) { return id != 0; });
    QImage strip(int(count) * cell, cell, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
        QPainter painter(&strip);
        int at = 0;
        for (unsigned id : buttons) {
            if (id == 0)
                continue;
            const QImage picture = RenderToolbarImage(
                ToolbarImageName(id), QSize(CToolBar24::kImageSize, CToolBar24::kImageSize), scale);
            if (!picture.isNull()) {
                QImage plain = picture;
                plain.setDevicePixelRatio(1); // placed pixel for pixel
                painter.drawImage(at * cell, 0, plain);
            }
            ++at;
        }
    }
    strip.setDevicePixelRatio(scale);
    return strip;
}

// A strip and the toolbar images made from it.
struct DrawnStrip {
    QImage strip;
    CToolBar24::ImageSet images;
};

// Strips being drawn or drawn on pool threads, by buttons and scale, until a
// toolbar takes them.
struct StripsAhead {
    std::mutex mutex;
    std::map<std::pair<std::vector<unsigned>, int>, std::shared_future<DrawnStrip>> strips;
};

StripsAhead& Ahead()
{
    static StripsAhead ahead;
    return ahead;
}

} // namespace

namespace {

// What was drawn ahead for these buttons and scale, if anything, taken out of
// the store (waited for when still being drawn).
std::optional<DrawnStrip> TakeDrawnAhead(const std::vector<unsigned>& buttons, int scale)
{
    std::shared_future<DrawnStrip> ahead;
    {
        std::lock_guard<std::mutex> lock(Ahead().mutex);
        const auto found = Ahead().strips.find({buttons, scale});
        if (found == Ahead().strips.end())
            return std::nullopt;
        ahead = found->second;
        Ahead().strips.erase(found);
    }
    return ahead.get();
}

} // namespace

void DrawToolbarStripsAhead(const std::vector<std::vector<unsigned>>& strips, int scale)
{
    scale = std::max(scale, 1);
    for (const std::vector<unsigned>& buttons : strips) {
        auto task = std::make_shared<std::packaged_task<DrawnStrip()>>([buttons, scale] {
            DrawnStrip drawn;
            drawn.strip = DrawStrip(buttons, scale);
            drawn.images = CToolBar24::MakeImageSet(drawn.strip, kToolbarBackground);
            return drawn;
        });
        {
            std::lock_guard<std::mutex> lock(Ahead().mutex);
            std::shared_future<DrawnStrip>& slot = Ahead().strips[{buttons, scale}];
            if (slot.valid())
                continue;
            slot = task->get_future().share();
        }
        // Qt's pool: the application object waits for it before the SVG and
        // image plugins the drawing uses go (a strip no window takes is not
        // waited for otherwise).
        QThreadPool::globalInstance()->start([task] { (*task)(); });
    }
}

QImage ToolbarStrip(const std::vector<unsigned>& buttons, int scale)
{
    scale = std::max(scale, 1);
    if (std::optional<DrawnStrip> ahead = TakeDrawnAhead(buttons, scale))
        return ahead->strip;
    return DrawStrip(buttons, scale);
}

CToolBar24::ImageSet ToolbarImageSet(const std::vector<unsigned>& buttons, int scale)
{
    scale = std::max(scale, 1);
    if (std::optional<DrawnStrip> ahead = TakeDrawnAhead(buttons, scale))
        return std::move(ahead->images);
    return CToolBar24::MakeImageSet(DrawStrip(buttons, scale), kToolbarBackground);
}

QIcon ToolbarIcon(const std::string& name, const QSize& size)
{
    if (!HasToolbarImage(name) || size.isEmpty())
        return QIcon();
    return QIcon(new DrawnOnDemandIconEngine(name, size));
}

int ToolbarScale(double devicePixelRatio)
{
    return std::max(1, int(std::ceil(devicePixelRatio - 0.01)));
}
