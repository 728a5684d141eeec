/*
 * Holds the fixed data of the window's commands and the small searches over it. Each table is a
 * function-local static, built on its first call and handed out by reference, so callers share one
 * copy and pointers into it stay good while the program runs. A command is joined across the
 * tables by its id alone: the menus give it a label, the accelerators a key, the toolbars a button
 * and the string table a prompt and tooltip. Text for display goes through LocalCommandString,
 * which prefers the language resource and falls back to the table, and is then cut by PromptOf and
 * ToolTipOf.
 */
#include "app/frame/command_table.h"

#include <QLocale>

#include <algorithm>
#include <set>

#include "app/frame/atelion_app.h"

using namespace cmd;

namespace {

// The one-letter builders keep the nested menu literals below readable. This one makes a command
// entry; greyed only records the state in the resource, and its default of false suits all but one
// entry.
MenuEntry C(unsigned id, std::string text, bool greyed = false)
{
    MenuEntry e;
    e.kind = MenuEntry::Command;
    e.id = id;
    e.text = std::move(text);
    e.greyed = greyed;
    return e;
}

// A separator keeps id 0 and empty text, so code that walks a menu has to look at kind before it
// uses the id.
MenuEntry S()
{
    MenuEntry e;
    e.kind = MenuEntry::Separator;
    return e;
}

// The entries are taken by value and moved in, so popups can be nested to any depth in one
// expression. The popup's own id stays 0.
MenuEntry P(std::string text, std::vector<MenuEntry> items)
{
    MenuEntry e;
    e.kind = MenuEntry::Popup;
    e.text = std::move(text);
    e.items = std::move(items);
    return e;
}

} // namespace

// The part of a label after the tab is only text to show; the key that sends the command stands in
// DocumentAccelerators, so a changed shortcut has to be edited in both places. For example, the
// merge label ends in "\tM" and the accelerator table holds {"M", kMerge}. Undo and redo are
// listed here as kMenuUndo and kMenuRedo, while the keys and the main toolbar use kUndo and kRedo,
// so a change to one pair usually concerns the other.
const std::vector<MenuEntry>& DocumentMenu()
{
    // The order of the entries is the order of the menu bar. kColorBar is the single entry marked
    // greyed.
    static const std::vector<MenuEntry> menu = {
        P("文件(&F)",
            {C(kFileNew, "新建\tCtrl+N"), C(kFileOpen, "打开\tCtrl+O"), C(kFileSave, "保存\tCtrl+S"),
                C(kFileSaveAs, "另存为"), S(), C(kImport, "输入\tCtrl+I"), C(kExport, "输出"),
                C(kAppendModel, "增添模型"), S(), C(kLoadPicture, "读入图片"), S(),
                C(kSaveSnapshot, "保存截图"), S(), C(kOpenToyLib, "打开部件库\tCtrl+L"),
                C(kSaveToyLib, "保存部件库"), S(), C(kAppExit, "退出\tCtrl+Q")}),
        P("编辑(&E)",
            {C(kSelect, "选择"), S(), C(kMenuUndo, "撤消\tCtrl+Z"), C(kMenuRedo, "重复\tCtrl+Y"), S(),
                C(kDelete, "删除\tDel     "), C(kCopy, "拷贝\tCtrl+C"), C(kPaste, "粘帖\tCtrl+V"),
                C(kMirrorPaste, "镜像粘帖\tCtrl+Shift+V")}),
        P("显示(&V)",
            {C(kMainToolBar, "主工具栏"), C(kDrawToolBar, "绘制工具栏"),
                C(kColorBar, "画图工具栏", true), C(kPrimitiveToolBar, "基本几何体工具栏"), S(),
                P("视向设置",
                    {C(kViewFront, "正视图\tF"), C(kViewBack, "后视图\tB"), C(kViewTop, "俯视图\tT"),
                        C(kViewBottom, "仰视图\tU"), C(kViewLeft, "左视图\tL"),
                        C(kViewRight, "右视图\tR"), C(kViewAxono, "轴视图\tP")}),
                C(kZoomToModel, "缩放至最合适\tC"), S(),
                P("渲染模式",
                    {C(kMenuWire, "线框模式"), C(kMenuShade, "阴影模式"),
                        C(kMenuTransparent, "透明模式")}),
                P("模型变换", {C(kRotate, "旋转\tQ"), C(kMove, "平移\tW"), C(kScale, "缩放\tE")}), S(),
                C(kGrid, "背景网格\tCtrl+G"), C(kModelTree, "模型树结构"), S(),
                P("视图窗口",
                    {C(kSplitToyOnly, "只显示三维视图"), C(kSplitFlatOnly, "只显示平面视图"),
                        C(kSplitBoth, "同时显示两个视图")}),
                S(), C(kShowTexture, "显示纹理"), C(kShowPicture, "显示图片")}),
        P("绘制(&D)",
            {C(kSketch, "草图绘制"), C(kExtrude, "拉伸体绘制"), C(kEllipsoidOutline, "椭球体绘制"),
                C(kHeartOutline, "心型"), C(kRevolve, "回转体绘制"), C(kPipe, "管道曲面"),
                P("基本几何体",
                    {C(kSphere, "球"), C(kEllipsoid, "椭球"), C(kCube, "立方体"),
                        C(kCylinder, "圆柱"), C(kCone, "圆锥"), C(kTorus, "圆环")}),
                S(), C(kMerge, "模型合并\tM"), C(kCut, "模型切割"), C(kTrim, "模型切除"),
                C(kSplit, "切分"), C(kLocalShape, "局部变形"), C(kJoint, "关节变形"),
                C(kContour, "轮廓变形"), C(kAxisDeform, "轴变形"), C(kLoopStretch, "拉伸"),
                C(kStretch, "拉伸（第二种）"), C(kFlatten, "表面抹平"), C(kMirror, "镜像对称"), S(),
                C(kLocalSmooth, "局部表面光滑"),
                C(kSmoothAll, "整体表面光滑"), C(kLocalRefine, "局部网格加密"),
                C(kRefineAll, "整体网格加密"), C(kSimplifyAll, "整体网格简化")}),
        P("画图(&P)",
            {C(kBrush, "画笔\tD"), C(kCurvePaint, "曲线"), C(kEllipsePaint, "椭圆"),
                C(kHeartPaint, "心形图案"), C(kFreeLine, "在模型表面上绘制自由线"), C(kFill, "填充\tK"),
                C(kPickColour, "取色"), S(), C(kPictureMap, "贴图")}),
        P("设置(&S)",
            {C(kModelSize, "模型尺寸"), C(kRuler, "量尺"), S(), C(kSetUnit, "长度单位"),
                C(kSetGridSize, "网格大小"), S(), C(kSymmetricSketch, "对称绘制"),
                C(kSketchColour, "草图线颜色"), C(kBackgroundColour, "背景颜色"),
                C(kModelColour, "设置三维模型的颜色"), S(), C(kAdvanced, "高级设置")}),
        P("帮助(&H)", {C(kUserManual, "用户手册\tF1"), C(kTips, "操作提示"), C(kAbout, "关于Quillon")}),
    };
    return menu;
}

// Compares the id with the two known menus and returns a reference in every case, so an unknown id
// gives an empty list and not a null or an error.
const std::vector<MenuEntry>& DropDownMenu(unsigned menuId)
{
    // These entries use kWire, kShade and kTransparent, where the menu bar's render popup uses
    // kMenuWire, kMenuShade and kMenuTransparent. A new render mode therefore needs an entry in
    // both menus.
    static const std::vector<MenuEntry> renderMode = {
        C(kWire, "线框模式"), C(kShade, "阴影模式"), C(kTransparent, "透明模式")};
    // The view commands are the same ids as in the menu bar, but the label of kViewAxono differs
    // there. MenuTextOf searches the menu bar only and so returns that other wording.
    static const std::vector<MenuEntry> viewPoint = {C(kViewFront, "正视图\tF"),
        C(kViewBack, "后视图\tB"), C(kViewTop, "俯视图\tT"), C(kViewBottom, "仰视图\tU"),
        C(kViewLeft, "左视图\tL"), C(kViewRight, "右视图\tR"), C(kViewAxono, "轴测图\tP")};
    // A static empty list, because a reference to a local one would dangle after the return.
    static const std::vector<MenuEntry> none;
    if (menuId == kMenuRenderMode)
        return renderMode;
    if (menuId == kMenuViewPoint)
        return viewPoint;
    return none;
}

// Several ids can be reached by key but have no entry in the menu bar: kCloseWindow, kMirrorPart,
// kUndo and kRedo. kCloseWindow has no row in the string table either, so CommandStringOf returns
// an empty string for it.
const std::vector<AcceleratorEntry>& DocumentAccelerators()
{
    static const std::vector<AcceleratorEntry> accelerators = {{"Ctrl+Q", kAppExit},
        {"B", kViewBack}, {"Ctrl+F4", kCloseWindow}, {"Ctrl+C", kCopy}, {"Del", kDelete},
        {"Ctrl+Shift+V", kMirrorPaste}, {"Ctrl+I", kImport}, {"Ctrl+N", kFileNew},
        {"Ctrl+L", kOpenToyLib}, {"K", kFill}, {"Ctrl+M", kMirrorPart}, {"W", kMove},
        {"Ctrl+Y", kRedo}, {"Ctrl+Z", kUndo}, {"Ctrl+V", kPaste}, {"Q", kRotate},
        {"Ctrl+G", kGrid}, {"D", kBrush}, {"Ctrl+O", kFileOpen}, {"Ctrl+S", kFileSave},
        {"F1", kUserManual}, {"U", kViewBottom}, {"F", kViewFront}, {"L", kViewLeft},
        {"P", kViewAxono}, {"R", kViewRight}, {"T", kViewTop}, {"E", kScale},
        {"C", kZoomToModel}, {"M", kMerge}};
    return accelerators;
}

// A 0 among the buttons is a separator, so a command with id 0 could not be put on a bar. The ids
// at the head of each row name the bar itself and are not commands.
const std::vector<ToolbarSpec>& DocumentToolbars()
{
    static const std::vector<ToolbarSpec> bars = {
        {kToolbarMain, "主工具栏",
            {kFileNew, kFileOpen, kFileSave, 0, kUndo, kRedo, 0, kRotate, kMove, kScale,
                kZoomToModel, 0, kRenderMode, 0, kViewPoint, 0, kRuler}},
        {kToolbarDraw, "绘制工具栏",
            {kSelect, kSketch, kEllipsoidOutline, kHeartOutline, kRevolve, kPipe, kMerge,
                kLocalShape, kCut, kTrim, kSplit, kSmoothAll, kRefineAll, kMirror, kJoint, kContour,
                kAxisDeform, kLoopStretch, kStretch}},
        {kToolbarPrimitive, "基本几何体工具栏", {kSphere, kCube, kCylinder, kCone}},
    };
    return bars;
}

// Each text is one string with the prompt first and the tooltip after the newline: "Save the
// design\nSave" gives the prompt "Save the design" and the tooltip "Save". Keep exactly one
// newline in a new row, since everything after the first one becomes the tooltip. Ids should not
// repeat, because the search stops at the first row that matches.
const std::vector<CommandString>& CommandStrings()
{
    // Prompt, newline, tooltip; null where a language has no entry of its own.
    static const std::vector<CommandString> strings = {
        {kFileNew, "开始新的设计，初始化视图\n新建", "New\nNew"},
        {kFileOpen, "打开已有的设计文件\n打开", "Open an existing design\nOpen"},
        {kFileSave, "保存当前的设计\n保存", "Save the design\nSave"},
        {kFileSaveAs, "以新的文件名保存当前的设计\n另存为", "Save the design under a new name\nSave As"},
        {kImport, "输入OBJ模型文件\n输入", "Import an OBJ model\nImport"},
        {kExport, "输出OBJ模型文件\n输出", "Export the model as OBJ\nExport"},
        {kAppendModel, "把文件中的模型增添到当前设计\n增添模型", "Append the models of a file\nAppend Model"},
        {kLoadPicture, "读入背景图片\n读入图片", "Load a background picture\nLoad Picture"},
        {kSaveSnapshot, "保存三维视图的截图\n保存截图", "Save a snapshot of the 3D view\nSave Snapshot"},
        {kOpenToyLib, "打开部件库\n打开部件库", "Open a part library\nOpen Part Library"},
        {kSaveToyLib, "把选中的模型保存到部件库\n保存部件库", "Save the selected parts to a library\nSave Part Library"},
        {kAppExit, "退出系统\n退出", "Quit the application\nExit"},
        {kSelect, "选择模型\n选择", "Select parts\nSelect"},
        {kMenuUndo, "撤消上一步操作\n撤消", "Undo the last action\nUndo"},
        {kMenuRedo, "重复上一步撤消的操作\n重复", "Redo the undone action\nRedo"},
        {kDelete, "删除选中的模型\n删除", "Delete the selected parts\nDelete"},
        {kCopy, "拷贝选中的模型\n拷贝", "Copy the selected parts\nCopy"},
        {kPaste, "粘帖拷贝的模型\n粘帖", "Paste the copied parts\nPaste"},
        {kMirrorPaste, "镜像粘帖拷贝的模型\n镜像粘帖", "Paste the copied parts mirrored\nMirror Paste"},
        {kMainToolBar, "显示或隐藏主工具栏\n主工具栏", "Show or hide the main toolbar\nMain Toolbar"},
        {kDrawToolBar, "显示或隐藏绘制工具栏\n绘制工具栏", "Show or hide the drawing toolbar\nDrawing Toolbar"},
        {kColorBar, "显示或隐藏画图工具栏\n画图工具栏", "Show or hide the colour bar\nColour Bar"},
        {kPrimitiveToolBar, "显示或隐藏基本几何体工具栏\n基本几何体工具栏", "Show or hide the primitives toolbar\nPrimitives Toolbar"},
        {kViewFront, "正视图\n正视图", "Front view\nFront View"},
        {kViewBack, "后视图\n后视图", "Back view\nBack View"},
        {kViewTop, "俯视图\n俯视图", "Top view\nTop View"},
        {kViewBottom, "仰视图\n仰视图", "Bottom view\nBottom View"},
        {kViewLeft, "左视图\n左视图", "Left view\nLeft View"},
        {kViewRight, "右视图\n右视图", "Right view\nRight View"},
        {kViewAxono, "轴测图\n轴测图", "Axonometric view\nAxonometric View"},
        {kZoomToModel, "缩放至最合适\n缩放至最合适", "Zoom to fit the model\nZoom to Fit"},
        {kMenuWire, "线框模式\n线框模式", "Wire frame\nWire Frame"},
        {kMenuShade, "阴影模式\n阴影模式", "Shaded\nShaded"},
        {kMenuTransparent, "透明模式\n透明模式", "Transparent\nTransparent"},
        {kRotate, "旋转选中的模型\n旋转", "Rotate\nRotate"},
        {kMove, "平移选中的模型\n平移", "Move\nMove"},
        {kScale, "缩放选中的模型\n缩放", "Scale\nScale"},
        {kGrid, "显示或隐藏背景网格\n背景网格", "Show or hide the background grid\nGrid"},
        {kModelTree, "显示或隐藏模型树结构\n模型树结构", "Show or hide the model tree\nModel Tree"},
        {kShowTexture, "显示纹理\n显示纹理", "Show the texture\nShow Texture"},
        {kShowPicture, "显示背景图片\n显示图片", "Show the background picture\nShow Picture"},
        {kSketch, "草图绘制\n草图绘制", "Sketch\nSketch"},
        {kExtrude, "拉伸体绘制\n拉伸体绘制", "Extrusion\nExtrusion"},
        {kEllipsoidOutline, "椭球体绘制\n椭球体绘制", "Ellipsoid outline\nEllipsoid Outline"},
        {kRevolve, "回转体\n回转体", "Revolution\nRevolution"},
        {kSphere, "球\n球", "Sphere\nSphere"},
        {kEllipsoid, "椭球\n椭球", "Ellipsoid\nEllipsoid"},
        {kCube, "立方体\n立方体", "Cube\nCube"},
        {kCylinder, "圆柱\n圆柱", "Cylinder\nCylinder"},
        {kCone, "圆锥\n圆锥", "Cone\nCone"},
        {kTorus, "圆环\n圆环", "Torus\nTorus"},
        {kMerge, "模型合并\n模型合并", "Merge parts\nMerge"},
        {kCut, "切割\n切割", "Cut mesh\nCut Mesh"},
        {kTrim, "局部切除\n局部切除", "Trim mesh\nTrim Mesh"},
        {kLocalShape, "局部变形\n局部变形", "Local deformation\nLocal Deformation"},
        {kJoint, "关节变形\n关节变形", "Joint deformation\nJoint Deformation"},
        {kContour, "轮廓变形\n轮廓变形", "Contour deformation\nContour Deformation"},
        {kFlatten, "表面抹平\n表面抹平", "Flatten the surface\nFlatten"},
        {kMirror, "镜像对称\n镜像对称", "Mirror symmetry\nMirror"},
        {kLocalSmooth, "局部表面光滑\n局部表面光滑", "Smoothen mesh\nSmoothen Mesh"},
        {kSmoothAll, "整体表面光滑\n整体表面光滑", "Smoothen the whole mesh\nSmoothen All"},
        {kLocalRefine, "局部网格加密\n局部网格加密", "Refine mesh\nRefine Mesh"},
        {kRefineAll, "整体网格加密\n整体网格加密", "Refine the whole mesh\nRefine All"},
        {kSimplifyAll, "整体网格简化\n整体网格简化", "Simplify the whole mesh\nSimplify All"},
        {kBrush, "画笔\n画笔", "Brush\nBrush"},
        {kCurvePaint, "曲线\n曲线", "Paint a curve\nCurve"},
        {kEllipsePaint, "椭圆\n椭圆", "Paint an ellipse\nEllipse"},
        {kFill, "填充\n填充", "Fill\nFill"},
        {kPickColour, "取色\n取色", "Pick a colour\nPick Colour"},
        {kPictureMap, "贴图\n贴图", "Map a picture onto the model\nPicture Mapping"},
        {kModelSize, "模型尺寸\n模型尺寸", "Model size\nModel Size"},
        {kRuler, "量尺\n量尺", "Ruler\nRuler"},
        {kSymmetricSketch, "对称绘制\n对称绘制", "Symmetric sketch\nSymmetric Sketch"},
        {kSketchColour, "草图线颜色\n草图线颜色", "Sketch line colour\nSketch Colour"},
        {kBackgroundColour, "背景颜色\n背景颜色", "Background colour\nBackground Colour"},
        {kAdvanced, "高级设置\n高级设置", "Advanced functions\nAdvanced"},
        {kUserManual, "用户手册\n用户手册", "User manual\nUser Manual"},
        {kTips, "操作提示\n操作提示", "Operation tips\nTips"},
        {kAbout, "关于Quillon\n关于Quillon", "About Quillon\nAbout"},
        {kUndo, "撤消\n撤消", "Undo\nUndo"},
        {kRedo, "重复\n重复", "Redo\nRedo"},
        {kRenderMode, "渲染模式\n渲染模式", "Render mode\nRender Mode"},
        {kViewPoint, "设置视向\n设置视向", "View point\nView Point"},
        {kWire, "线框模式\n线框模式", "Wire frame\nWire Frame"},
        {kShade, "阴影模式\n阴影模式", "Shaded\nShaded"},
        {kTransparent, "透明模式\n透明模式", "Transparent\nTransparent"},
        {kModelColour, "设置三维模型的颜色\n设置三维模型的颜色", "Set the colour of the 3D model\nModel Colour"},
        {kSplitWindow, "Split window\nSplit Window", "Split window\nSplit Window"},
        {kMirrorPart, "镜像模型\n镜像模型", "Mirror a part\nMirror Part"},
        {kPipe, "管道曲面\n管道曲面", "Pipe surface\nPipe"},
        {kAxisDeform, "轴变形\n轴变形", "Axis deformation\nAxis deformation"},
        {kSplit, "切分\n切分", nullptr},
        {kLoopStretch, "拉伸\n拉伸", "Stretch\nStretch"},
        {kStretch, "拉伸（第二种）\n拉伸（第二种）", "Stretch along a line\nLine Stretch"},
        {kFreeLine, "在模型表面上绘制自由线\n自由线", "Draw a free line on the surface\nFree Line"},
        {kHeartOutline, "心型\n心型", "Heart\nHeart"},
        {kHeartPaint, "心形图案\n心形图案", "Paint a heart\nHeart"},
        {kSetUnit, "设置长度单位和显示的小数位数\n长度单位", "Set the length unit and its decimals\nUnit"},
        {kSetGridSize, "设置背景网格的大小\n网格大小", "Set the size of the background grid\nGrid Size"},
        {kSplitToyOnly, "只显示三维视图\n只显示三维视图", "Show the 3D view only\n3D View Only"},
        {kSplitFlatOnly, "只显示平面视图\n只显示平面视图", "Show the flat view only\nFlat View Only"},
        {kSplitBoth, "同时显示三维视图和平面视图\n同时显示两个视图", "Show both views\nBoth Views"},
    };
    return strings;
}

// Walks the table from the top and answers from the first row with the id. The fallback works one
// way only: a missing English text is replaced by the Chinese one, but a missing Chinese text
// gives an empty string even if the row has English.
std::string CommandStringOf(unsigned id, bool chinese)
{
    for (const CommandString& s : CommandStrings())
        if (s.id == id) {
            // kSplit has a null English text, so a request for English skips this return and gets
            // "切分\n切分" from the line below.
            if (!chinese && s.english)
                return s.english;
            // The null test is needed because building a std::string from a null pointer is
            // undefined behaviour.
            return s.chinese ? s.chinese : std::string();
        }
    return std::string();
}

// Without a newline find returns npos, and substr then takes the whole string, so a text with no
// tooltip is all prompt.
std::string PromptOf(const std::string& commandString)
{
    return commandString.substr(0, commandString.find('\n'));
}

// Only the first newline divides the string. A text that ends in its newline gives an empty
// tooltip, the same result as one without a newline, because substr accepts a start equal to the
// length.
std::string ToolTipOf(const std::string& commandString)
{
    const auto nl = commandString.find('\n');
    return nl == std::string::npos ? std::string() : commandString.substr(nl + 1);
}

// The answer comes from the constant kInterfaceLocale and not from the system's locale, so it is
// the same on every desktop. With "zh_CN" it is true; changing the constant switches the table's
// texts to English.
bool UiLanguageIsChinese()
{
    return QLocale(QString::fromLatin1(kInterfaceLocale)).language() == QLocale::Chinese;
}

// Returns the combined string, prompt and tooltip together, so callers still have to split it. The
// table's text is fetched first and serves when there is no language resource or the resource has
// no string for the id.
std::string LocalCommandString(unsigned id)
{
    const std::string fallback = CommandStringOf(id, UiLanguageIsChinese());
    // The language file of this library carries the localised copies.
    std::string text;
    // The pointer may be null, which leads straight to the fallback. The loaded text counts only
    // when LoadString reports success; after a failure whatever is in text is dropped.
    if (const CLangResource* lang = AtelionApp().ResourceModule())
        if (lang->LoadString(id, text))
            return text;
    return fallback;
}

namespace {

// Searches depth first in menu order, going into a popup before the entries that follow it, so the
// first match is the topmost one on screen. The pointer returned points into the given list and
// lives as long as that list.
const MenuEntry* FindEntry(const std::vector<MenuEntry>& entries, unsigned id)
{
    for (const MenuEntry& e : entries) {
        // Without the test of kind, a search for id 0 would stop at a separator or a popup, as
        // both keep the default id.
        if (e.kind == MenuEntry::Command && e.id == id)
            return &e;
        if (e.kind == MenuEntry::Popup)
            if (const MenuEntry* found = FindEntry(e.items, id))
                return found;
    }
    return nullptr;
}

// Adds to the set without clearing it, so the caller can gather several menus in one set. Popups
// add their entries but no id of their own.
void CollectIds(const std::vector<MenuEntry>& entries, std::set<unsigned>& ids)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Command)
            ids.insert(e.id);
        else if (e.kind == MenuEntry::Popup)
            CollectIds(e.items, ids);
    }
}

} // namespace

// The label comes back as stored, with the tab and the shortcut text still in it, as in "模型合并\tM"
// for kMerge. An id that stands only in a drop-down menu gives an empty string.
std::string MenuTextOf(unsigned id)
{
    const MenuEntry* e = FindEntry(DocumentMenu(), id);
    return e ? e->text : std::string();
}

// Gathers in a std::set, which drops ids that several tables share and keeps the rest in rising
// order, so the returned vector is sorted and has no duplicates. A new table of commands has to be
// added here as well.
std::vector<unsigned> AllCommandIds()
{
    std::set<unsigned> ids;
    CollectIds(DocumentMenu(), ids);
    // DropDownMenu cannot be listed, so its two menus are named one by one; a third one would need
    // its own line.
    CollectIds(DropDownMenu(kMenuRenderMode), ids);
    CollectIds(DropDownMenu(kMenuViewPoint), ids);
    for (const AcceleratorEntry& a : DocumentAccelerators())
        ids.insert(a.id);
    // Skips the zeros, which are separators, and leaves out the ids of the bars.
    for (const ToolbarSpec& bar : DocumentToolbars())
        for (unsigned b : bar.buttons)
            if (b)
                ids.insert(b);
    // Catches commands that have a string but no menu entry, key or button, such as kSplitWindow.
    for (const CommandString& s : CommandStrings())
        ids.insert(s.id);
    return std::vector<unsigned>(ids.begin(), ids.end());
}
