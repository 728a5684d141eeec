#pragma once
// The tools' modeless dialogs have no Qt parent (the tool that holds one is its
// only owner) but stay above the main window of the view they work for.
class ToolView;
class QWidget;

// Makes the dialog's window transient for the view's main window; call it from
// the dialog's showEvent, when its window exists.
void StayAboveView(QWidget& dialog, ToolView* view);
