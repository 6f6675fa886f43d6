#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The object tree of the side panel: the live objects of the signal graph under five category
// nodes (instruments with their channels, generators, sources, processing objects with their
// outputs, sinks). A node follows its object's name, image, outputs or channels and (for a
// channel) enabled state and goes when the object goes. Dragging nodes onto a sink connects them,
// onto a combined instrument adds them to it, a source onto a generator that plays arbitrary
// waveforms loads its data there, and with Ctrl reorders them. The main window fills the popup
// menu and answers clicks, copying and moves.

#include "core/objects/interfaces.h"
#include "objectmodel/items/item_interfaces.h"

#include <QTreeView>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class IInstrument;
class IStandaloneInstrument;
class IStandaloneInstrumentsMonitor;
class ISettings;
class QMenu;
class QStandardItem;
class QStandardItemModel;
class TObjectDrag;
class TObjectReferences;
class TSourceEventsMultiSink;

using TInterfaceList = QList<ComPtr<IInterface>>;
using TTreeNode = QStandardItem;

// Where a node goes relative to another.
enum TVTNodeAttachMode { amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };

class TVTObjectTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TVTObjectTree(QWidget* parent = nullptr);
  ~TVTObjectTree() override;

  TTreeNode* InstrumentNode() const { return FInstrumentNode; }
  TTreeNode* GeneratorNode() const { return FGeneratorNode; }
  TTreeNode* SourceNode() const { return FSourceNode; }
  TTreeNode* MIMONode() const { return FMIMONode; }
  TTreeNode* SinkNode() const { return FSinkNode; }
  bool IsCategoryNode(const TTreeNode* node) const;

  // A node for the object under its category (an instrument's channels and a simple processing
  // object's outputs become its children), a monitor of standalone instruments above the
  // instruments with its instruments below it; null for an object of no known kind.
  TTreeNode* Add(IInterface* object);
  // A child node for the object; null for a null object.
  TTreeNode* AddChildObject(TTreeNode* parent, IInterface* object);
  // A node for the object placed relative to the node; null for a null object or amNoWhere.
  TTreeNode* InsertNodeObject(TTreeNode* node, TVTNodeAttachMode mode, IInterface* object);
  // Deletes an object's node with its children; the object goes with it unless it is part of
  // another (a channel, an output). Category nodes stay.
  void DeleteNode(TTreeNode* node);
  // The first node in tree order that shows the object; null when none does.
  TTreeNode* FindNodeOf(IInterface* object) const;
  ComPtr<IInterface> ObjectOf(const TTreeNode* node) const;
  TTreeNode* NodeAt(const QPoint& point) const;
  // The node's display rectangle in viewport coordinates.
  QRect NodeRect(const TTreeNode* node) const;

  QList<TTreeNode*> SelectedNodes() const;
  // The objects of the selected nodes in tree order; category nodes are skipped.
  TInterfaceList GetSelectedObjects() const;
  void SelectNode(TTreeNode* node, bool extend = false);

  // The node's image in the application's image list; -1 for none.
  int32_t ImageIndexOf(const TTreeNode* node) const;

  // -1 no mark; a marked node is drawn bold in its colour.
  int32_t GetColor(const TTreeNode* node) const;
  void SetColor(TTreeNode* node, int32_t color);

  // Moves the node among the target's siblings, just before or after it; nothing unless both
  // share a parent.
  void MoveNode(TTreeNode* node, TTreeNode* target, bool before);
  // The user's move of one object next to another: moves the node and raises OnObjectMoved.
  void MoveObjectByUser(IInterface* object, IInterface* target, bool before);
  // Whether the nodes can be reordered among their siblings: at least one, all of one parent
  // below a category, none a contained object (channels stay in their instrument's order).
  bool CanReorder(const QList<TTreeNode*>& nodes) const;
  // A Ctrl-drop of the nodes on the target: after it when any dragged node stood above it, else
  // before it, each following node after the one moved before it; OnObjectMoved for each move.
  // Nothing unless the nodes can be reordered and share the target's parent.
  void DropNodes(const QList<TTreeNode*>& nodes, TTreeNode* target);
  // Whether dropping the dragged objects on the target does something: with Ctrl a reorder;
  // else sources onto a sink that has room for them and takes them, instruments onto a
  // combined instrument that can take each of them, or one time signal with data onto a
  // generator that plays arbitrary waveforms and can load data.
  bool CanDropObjects(const TObjectDrag& drag, TTreeNode* target, bool ctrl) const;
  // Carries out an accepted drop: several sources onto a single-input sink go to the sink and
  // to one copy of it per further source; otherwise every source is connected to the sink in
  // drag order; instruments join the combined instrument; a generator takes the source's data
  // as its arbitrary waveform.
  void DropObjects(const TObjectDrag& drag, TTreeNode* target, bool ctrl);

  // An accepted name typed into a source's node: the node's and the object's name, then
  // OnEdited; nothing for a node that cannot be edited.
  void RenameNode(TTreeNode* node, const QString& name, int column = 0);

  QMenu* PopupMenu() const { return FPopupMenu; }
  // The help topic of the last click: the clicked category's or object's, else the tree's.
  int32_t HelpContext() const { return FHelpContext; }

  // mousePos is QPoint(-1, -1) when the menu was asked for from the keyboard.
  std::function<void(TVTObjectTree* sender, const QPoint& mousePos, bool& handled)> OnContextPopup;
  std::function<void(TVTObjectTree*sender)> OnClick, OnCopy, OnPaste;
  // Asked first on a double click; true when it took the double click (sources shown in or taken
  // out of the active graph), else the selection's default action runs.
  std::function<bool(TVTObjectTree* sender)> OnDblClick;
  std::function<void(TVTObjectTree* sender, Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;
  std::function<void(TVTObjectTree* sender, IInterface* object, IInterface* target, bool before)> OnObjectMoved;
  std::function<void(TVTObjectTree* sender, TTreeNode* node, int column)> OnEdited;

  // Runs the context menu as the keyboard's menu key would (mousePos invalid) or at a point.
  void ContextPopup(const QPoint& mousePos, const QPoint& globalPos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TTreeNode* NewCategoryNode(uint32_t caption, int32_t image);
  TTreeNode* CategoryOf(IInterface* object) const;
  void FillNode(TTreeNode* node, IInterface* object);
  void SetNodeImage(TTreeNode* node, int32_t image);
  // Deletes the node with its children and ends what they listened to; objectGoing for the
  // node of an object that is going already, whose references are being dropped.
  void FreeNode(TTreeNode* node, bool objectGoing);
  void UpdateHelpContext();
  void ObjectRemoving(IInterface* object);
  void ObjectChanged(IInterface* object, uint32_t changes);
  // Brings the node's children in line with the container's outputs.
  void RefreshOutputs(TTreeNode* node, IInterface* object);
  void InstrumentChannelsChanged(IInterface* instrument, uint32_t changes);
  void SubscribeInstrument(IInterface* object);
  void UnsubscribeInstrument(IInterface* object);
  TTreeNode* AddMonitor(IStandaloneInstrumentsMonitor* monitor);
  void MonitorInstrumentAdded(IStandaloneInstrumentsMonitor* monitor, IStandaloneInstrument* instrument);
  void UnsubscribeMonitor(IInterface* object);
  static void ChannelSettingsChanged(void* data, IInterface* sender, uint64_t mask);
  void UpdateChannelState(ISettings* settings);
  // Listens to the channel's settings; the settings, null for an object that is no channel.
  ISettings* SubscribeChannel(IInterface* object);
  void UnsubscribeChannel(IInterface* object);
  QList<TTreeNode*> NodesOf(IInterface* object) const;
  void ForgetNode(TTreeNode* node, IInterface* object);
  // The dragged objects' nodes; empty unless each has one.
  QList<TTreeNode*> NodesOfDrag(const TObjectDrag& drag) const;

  QStandardItemModel* FModel = nullptr;
  std::unique_ptr<TSourceEventsMultiSink> FEventSink;
  std::unique_ptr<TObjectReferences> FObjectReferences;
  // The nodes showing each object (by identity), kept with the nodes so that an object's
  // changes find them without walking the tree.
  std::unordered_map<IInterface*, QList<TTreeNode*>> FNodesOfObject;
  // One entry per channel node: the channel and the settings it listens to.
  std::vector<std::pair<IInterface*, ComPtr<ISettings>>> FChannelSettings;
  // One entry per instrument node: the instrument whose channel list it follows.
  std::vector<IInstrument*> FInstruments;
  // One entry per monitor node: the monitor whose added instruments it shows.
  std::vector<IStandaloneInstrumentsMonitor*> FMonitors;
  // The answer of the last drag test, kept while the mouse stays over the node.
  TTreeNode* FDragOverNode = nullptr;
  bool FLastDragOverAccept = false;
  // Deleting a node disposes its object.
  bool FOwnsObjects = true;
  int32_t FHelpContext = 40;
  QMenu* FPopupMenu = nullptr;
  TTreeNode* FInstrumentNode = nullptr;
  TTreeNode* FGeneratorNode = nullptr;
  TTreeNode* FSourceNode = nullptr;
  TTreeNode* FMIMONode = nullptr;
  TTreeNode* FSinkNode = nullptr;
};

// Runs the item of that name when it is an action; false otherwise.
bool ExecuteInterfaceItemAction(const QString& name, IKxInterfaceItemList* list);
// The same on the object's own items.
bool ExecuteObjectAction(const QString& name, IInterface* object);
// Runs the first action of category 10000; false when there is none.
bool ExecuteDefaultAction(IKxInterfaceItemList* list);
