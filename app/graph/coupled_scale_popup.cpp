// SPDX-License-Identifier: GPL-3.0-or-later
// The value axis's part of the shared scale menu: per-trace items, arrangements, extracting,
// deleting and copying traces into references, the axis type and the scale's own items.

#include "core/resources/kx_strings.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/property_menu_items.h"
#include "coregui/uibase/show_object_edit_form_action.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_window_frame.h"
#include "graph/dx_graph.h"
#include "graph/line_images.h"
#include "graph/log_preset_texts.h"
#include "graph/scale_popup_menu.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/trace_feeds.h"
#include "objectmodel/items/item_list_routines.h"
#include "signals/routines/app_ui_items.h"
#include "signals/signal_interfaces.h"

#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"

#include <QPointer>

namespace {

// Fills the menu that the scales share with entries for this scale and carries out their commands.
// PreparePopup sets the axis type and then either rebuilds the entries for the lines or just
// refreshes their check marks. An entry carries a tag, which is a line index or one of the two
// group tags here, and the click handlers read the tag back to find their lines. The indexes hold
// as long as the lines stay the same, which is why FPopupSourcesChanged forces a rebuild.
constexpr int kTagAll = -1, kTagReferences = -2;

QIcon LineIcon(TSinkLine* line) {
  const int size = ScaleImageSize(16);
  return ImageIcon(TGlobalImageLists::GetImageList(size, size), GetLineImageIndex(line));
}

// The list is taken by value because sorting replaces it. A null or empty list adds nothing to the
// menu.
void AddSortedItems(ComPtr<IKxInterfaceItemList> items, QMenu* menu) {
  if (items) items = SortInterfaceItemList(items.get(), false);
  if (items && items->GetCount() > 0) AddPropertyMenuItems(items.get(), menu, 0, QString());
}

// A source's own menu items as entries of the menu.
void AddObjectItems(IInterface* object, QMenu* menu) { AddSortedItems(AppUIItems().GetUIItemsFor(object, menu), menu); }

// A line's own items without "Visible", and the command that opens its settings window.
void AddLineSettingsItems(TSinkLine* line, QMenu* menu) {
  ComPtr<IKxInterfaceItemList> items = AppUIItems().GetUIItemsFor(line, menu);
  // Visibility has its own branch in the scale menu, so it is left out here.
  if (items) items = InterfaceItemListWithout(items.get(), QStringLiteral("Visible"));
  if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(line)) {
    const ComPtr<IKxInterfaceItem> edit(NewObject<TKxActionExternalShowObjectEditForm>(object.get()));
    items = InterfaceItemListAppend(items.get(), edit.get());
  }
  AddSortedItems(std::move(items), menu);
}

// A null click makes an entry that merely carries children, as for the settings of one line among
// several.
QAction* AddChild(QAction* parent, const QString& caption, int tag, TMenuClick click, const QIcon& icon = QIcon()) {
  QAction* item = ItemChildren(parent)->addAction(icon, caption);
  SetItemTag(item, tag);
  SetItemClick(item, std::move(click));
  return item;
}

}  // namespace

// A line counts as a reference by what feeds it, not by a flag of its own, so the answer follows
// its source.
bool TCoupledScale::IsReferenceLine(int i) const { return IsFedByMemHold(GetLine(i)); }

// With no line to check the answer is true. RebuildPopupLines asks about references after it has
// found at least two.
bool TCoupledScale::AllLinesVisible(bool referencesOnly) const {
  for (int i = 0; i < LineCount(); ++i)
    if ((!referencesOnly || IsReferenceLine(i)) && !GetLine(i)->Visible()) return false;
  return true;
}

void TCoupledScale::PreparePopup(TScalePopupMenu& menu) {
  const bool xy = FGraph && FGraph->GraphType() == gtXY;
  menu.AxisType()->setVisible(!xy);
  if (!xy) {
    QAction* linear = menu.AxisTypeLinear();
    linear->setChecked(!FLogarithmic);
    bool converted = false;
    for (const ComPtr<TSinkLine>& line : FLines)
      if (line->GetSourceCount() > 0 && QueryAs<ILog>(line->GetSource(0).get())) converted = true;
    // SetLogarithmic refuses to turn linear when no line has a converter, so the entry is greyed
    // out in that case.
    linear->setEnabled(!FLogarithmic || converted);
    QAction* logarithmic = menu.AxisTypeLogarithmic();
    logarithmic->setChecked(FLogarithmic);
    const TIOLogPreset preset = GetLogarithmicPreset();
    logarithmic->setText(preset != IOLogPreset_None
                             ? UIString(KXID_LOGARITHMIC) + QStringLiteral(" (") + LogPresetUIText(preset) + u')'
                             : UIString(KXID_LOGARITHMIC));
    // The children's tags are preset values, the same ones AxisTypeLogarithmicClick passes on. The
    // caption names the preset if all lines share it.
    for (QAction* child : ItemChildActions(logarithmic)) child->setChecked(ItemTag(child) == preset);
  }
  // The menu may have been filled by another scale, whose indexes and handlers do not fit this
  // one. If it was this scale and its lines are the same, visibility may still have changed
  // elsewhere, so the check marks are renewed.
  if (menu.LastPopupComponent() != this || FPopupSourcesChanged)
    RebuildPopupLines(menu);
  else
    RefreshPopupChecks(menu);
}

void TCoupledScale::RebuildPopupLines(TScalePopupMenu& menu) {
  FPopupSourcesChanged = false;
  const int count = LineCount();
  const bool several = count > 1;
  menu.ExtractLine()->setEnabled(several);
  menu.DeleteLine()->setEnabled(several);
  for (QAction* item : {menu.LineSettings(), menu.LineVisible(), menu.ExtractLine(), menu.DeleteLine(), menu.RefLine()})
    ClearItemChildren(item);
  // Handlers hold the scale weakly: the menu outlives the scales that filled it.
  QPointer<TCoupledScale> self(this);
  auto on = [self](void (TCoupledScale::*handler)(QAction*)) -> TMenuClick {
    return [self, handler](QAction* sender) {
      if (self) (self.data()->*handler)(sender);
    };
  };

  QAction* visible = menu.LineVisible();
  // With several lines this entry is just the parent of one entry per line, so its own handler and
  // check mark go. With a single line the entry itself is the switch and carries index 0.
  if (several) {
    SetItemClick(visible, nullptr);
    visible->setChecked(false);
  } else {
    SetItemTag(visible, 0);
    SetItemClick(visible, on(&TCoupledScale::LineVisibleClick));
    visible->setChecked(count == 1 && GetLine(0)->Visible());
    if (count == 1) AddLineSettingsItems(GetLine(0), ItemChildren(menu.LineSettings()));
  }
  // These entries keep their tags, which select a window in ArrangementClick; the handler alone is
  // bound anew to this scale.
  for (QAction* child : ItemChildActions(menu.Arrangement())) SetItemClick(child, on(&TCoupledScale::ArrangementClick));

  int references = 0;
  for (int i = 0; i < count; ++i) {
    TSinkLine* line = GetLine(i);
    const bool reference = IsReferenceLine(i);
    references += reference ? 1 : 0;
    // A lone reference needs no entry below: it cannot be made a reference again, and the other
    // branches list lines when there are several.
    if (!several && reference) continue;
    const QString caption = GetSinkCaption(line);
    const QIcon icon = LineIcon(line);
    if (several) {
      QAction* item = AddChild(visible, caption, i, on(&TCoupledScale::LineVisibleClick));
      item->setCheckable(true);
      item->setChecked(line->Visible());
      QAction* settings = AddChild(menu.LineSettings(), caption, i, nullptr, icon);
      AddLineSettingsItems(line, ItemChildren(settings));
      AddChild(menu.ExtractLine(), caption, i, on(&TCoupledScale::ExtractLineClick), icon);
      AddChild(menu.DeleteLine(), caption, i, on(&TCoupledScale::DeleteLineClick), icon);
    }
    if (!reference) AddChild(menu.RefLine(), caption, i, on(&TCoupledScale::RefLineClick), icon);
  }
  // With two lines, extracting either one already separates them, so an entry for all starts at
  // three lines.
  if (count > 2) {
    ItemChildren(menu.ExtractLine())->addSeparator();
    AddChild(menu.ExtractLine(), UIString(KXID_ALL), kTagAll, on(&TCoupledScale::ExtractLineClick));
    ItemChildren(visible)->addSeparator();
    QAction* all = AddChild(visible, UIString(KXID_ALL), kTagAll, on(&TCoupledScale::LineVisibleClick));
    all->setCheckable(true);
    all->setChecked(AllLinesVisible(false));
  }
  // A group entry for references needs at least two of them and one other line. With three lines
  // that are all references it would match the entry for all.
  if (count - references >= 1 && references >= 2) {
    QAction* all =
        AddChild(visible, UIString(KXID_ALL_REFERENCES), kTagReferences, on(&TCoupledScale::LineVisibleClick));
    all->setCheckable(true);
    all->setChecked(AllLinesVisible(true));
    AddChild(menu.ExtractLine(), UIString(KXID_ALL_REFERENCES), kTagReferences, on(&TCoupledScale::ExtractLineClick));
    ItemChildren(menu.DeleteLine())->addSeparator();
    AddChild(menu.DeleteLine(), UIString(KXID_ALL_REFERENCES), kTagReferences, on(&TCoupledScale::DeleteLineClick));
  }

  QAction* refLine = menu.RefLine();
  const QList<QAction*> candidates = ItemChildActions(refLine);
  refLine->setEnabled(!candidates.isEmpty());
  if (candidates.size() >= 2) {
    refLine->setText(UIString(KXID_REFERENCES));
    SetItemClick(refLine, nullptr);
    ItemChildren(refLine)->addSeparator();
    AddChild(refLine, UIString(KXID_ALL), kTagAll, on(&TCoupledScale::RefLineClick));
  } else {
    refLine->setText(UIString(KXID_ADD_REFERENCE));
    // The tag is read from the child before the children are cleared. With one candidate the entry
    // then acts by itself, without a submenu.
    SetItemTag(refLine, candidates.isEmpty() ? 0 : ItemTag(candidates.first()));
    ClearItemChildren(refLine);
    SetItemClick(refLine, candidates.isEmpty() ? nullptr : on(&TCoupledScale::RefLineClick));
  }

  // These entries exist for the whole life of the menu, so their handlers still point to the scale
  // that filled it last.
  SetItemClick(menu.Delete(), on(&TCoupledScale::DeleteAxisClick));
  SetItemClick(menu.AxisTypeLinear(), on(&TCoupledScale::AxisTypeLinearClick));
  for (QAction* child : ItemChildActions(menu.AxisTypeLogarithmic()))
    SetItemClick(child, on(&TCoupledScale::AxisTypeLogarithmicClick));

  // What the previous scale appended goes; this scale's own items and sources follow.
  const QList<QAction*> top = menu.actions();
  // Entries after the axis type are taken out of the menu, but just those the menu owns are
  // deleted. The range actions added below have another owner and must survive for their scale's
  // next turn.
  for (qsizetype i = top.indexOf(menu.AxisType()) + 1; i < top.size(); ++i) {
    menu.removeAction(top[i]);
    // The scales' own range items belong to their scales.
    if (top[i]->parent() != &menu) continue;
    ClearItemChildren(top[i]);
    delete top[i];
  }
  menu.addActions({acSetMinMax, acSetMinMaxVal, actRangeFixed});
  menu.addSeparator();
  for (const ComPtr<ISource>& source : FSources) {
    QAction* item = menu.addAction(GetSourceCaption(source.get(), 1, TNameFlags(nfAliasIfAvailable | nfShort)));
    AddObjectItems(source.get(), ItemChildren(item));
    // A source without items of its own becomes a plain entry instead of one with an empty
    // submenu.
    if (ItemChildActions(item).isEmpty()) ClearItemChildren(item);
  }
}

void TCoupledScale::RefreshPopupChecks(TScalePopupMenu& menu) {
  QAction* visible = menu.LineVisible();
  if (LineCount() == 1) {
    visible->setChecked(GetLine(0)->Visible());
    return;
  }
  for (QAction* child : ItemChildActions(visible)) {
    const int tag = ItemTag(child);
    if (tag == kTagAll)
      child->setChecked(AllLinesVisible(false));
    else if (tag == kTagReferences)
      child->setChecked(AllLinesVisible(true));
    else if (TSinkLine* line = GetLine(tag); line && child->isCheckable())
      child->setChecked(line->Visible());
  }
}

void TCoupledScale::LineVisibleClick(QAction* Sender) {
  // The check mark is read as the state before the click, so the lines get the opposite.
  const bool v = !Sender->isChecked();
  const int tag = ItemTag(Sender);
  for (int i = 0; i < LineCount(); ++i)
    if ((tag == kTagReferences && IsReferenceLine(i)) || tag == kTagAll || tag == i) GetLine(i)->SetVisible(v);
  if (!FGraph) return;
  // The graph's own switch for references follows what the click did. It looks at the lines of the
  // whole graph: hiding one reference leaves the switch on while another is still visible, even on
  // a different scale.
  QAction* referencesVisible = FGraph->Actions().acReferencesVisible;
  if (!referencesVisible->isEnabled() || referencesVisible->isChecked() == v) return;
  bool anyVisible = false;
  for (int i = 0; i < FGraph->LineCount(); ++i)
    if (IsFedByMemHold(FGraph->GetLine(i)) && FGraph->GetLine(i)->Visible()) anyVisible = true;
  referencesVisible->setChecked(anyVisible);
}

void TCoupledScale::ArrangementClick(QAction* Sender) {
  // Windows as fractions of the value range, chosen by tag. 0..1 fills the axis, -1..1 puts the
  // range in the upper half, 0..2 in the lower half and -3..1 in the top quarter.
  static constexpr double kWindows[4][2] = {{0, 1}, {-1, 1}, {0, 2}, {-3, 1}};
  const int tag = ItemTag(Sender);
  if (tag >= 0 && tag < 4) SetMinMax(kWindows[tag][0], kWindows[tag][1]);
}

// FGraph must be set, which the caller checks first. The new scale has no lines yet, so
// SetLogarithmic just sets its mode and converts nothing.
TCoupledScale* TCoupledScale::NewScaleLikeThis() {
  TCoupledScale* scale = FGraph->NewScale(Position() == opRight    ? TAlign::alRight
                                          : Position() == opBottom ? TAlign::alBottom
                                                                   : TAlign::alLeft);
  scale->SetLogarithmic(FLogarithmic, IOLogPreset_None);
  scale->SetMinMax(Bounds().rLow, Bounds().rHigh);
  return scale;
}

void TCoupledScale::ExtractLineClick(QAction* Sender) {
  if (!FGraph) return;
  const int tag = ItemTag(Sender);
  // Connecting a line to another scale takes it off this one, so the loops need a copy that does
  // not shrink.
  const std::vector<ComPtr<TSinkLine>> lines = FLines;
  if (tag == kTagReferences) {
    // References go together to one new scale, whereas extracting all gives one scale per line and
    // leaves the first line here: four lines end on four scales, three of them new.
    TCoupledScale* scale = NewScaleLikeThis();
    for (const ComPtr<TSinkLine>& line : lines)
      if (IsFedByMemHold(line.get())) scale->Connect(line.get());
  } else if (tag == kTagAll) {
    for (size_t i = 1; i < lines.size(); ++i) NewScaleLikeThis()->Connect(lines[i].get());
  } else if (TSinkLine* line = GetLine(tag)) {
    NewScaleLikeThis()->Connect(line);
  }
  if (parentWidget()) parentWidget()->update();
  update();
}

void TCoupledScale::DeleteLineClick(QAction* Sender) {
  const int tag = ItemTag(Sender);
  if (LineCount() == 1) {
    // The last line goes with its scale. Deletion waits for the event loop because the scale's own
    // handler is still running.
    deleteLater();
    return;
  }
  // The group tag is tested second, which relies on GetLine finding nothing for a negative index.
  if (TSinkLine* line = GetLine(tag)) {
    line->HideNotify();
  } else if (tag == kTagReferences) {
    DoBeginUpdate();
    struct TEnd {
      TCoupledScale* scale;
      ~TEnd() { scale->DoEndUpdate(); }
    } end{this};
    // Counted down because hiding a line can shorten the list; the indexes still to come then stay
    // valid.
    for (int i = LineCount() - 1; i >= 0; --i)
      if (IsReferenceLine(i)) GetLine(i)->HideNotify();
  }
  if (parentWidget()) parentWidget()->update();
  update();
  if (FGraph) FGraph->InvalidateAll();
}

void TCoupledScale::RefLineClick(QAction* Sender) {
  if (!FGraph) return;
  const int tag = ItemTag(Sender);
  if (tag == kTagAll) {
    FGraph->BeginUpdate();
    // Ends the update on any way out of the block, so the graph does not stay frozen after an
    // exception.
    struct TEnd {
      TDXGraph* graph;
      ~TEnd() { graph->EndUpdate(); }
    } end{FGraph};
    const std::vector<ComPtr<TSinkLine>> lines = FLines;
    for (const ComPtr<TSinkLine>& line : lines) {
      // The signal carries the line's index in the graph, which can differ from its index on this
      // scale. It is looked up just before use, because an earlier request may have changed the
      // graph's lines.
      const int index = FGraph->IndexOfLine(line.get());
      if (index >= 0 && !IsFedByMemHold(line.get())) emit FGraph->ReferenceRequested(index);
    }
  } else if (TSinkLine* line = GetLine(tag)) {
    const int index = FGraph->IndexOfLine(line);
    if (index >= 0) emit FGraph->ReferenceRequested(index);
  }
}

void TCoupledScale::DeleteAxisClick(QAction*) { deleteLater(); }

void TCoupledScale::AxisTypeLinearClick(QAction*) { SetLogarithmic(false, IOLogPreset_None); }

// On a scale that is already logarithmic this changes the preset of its converters and nothing
// else.
void TCoupledScale::AxisTypeLogarithmicClick(QAction* Sender) { SetLogarithmic(true, TIOLogPreset(ItemTag(Sender))); }
