/*
 * Carries out a user's event actions and keeps the list that owns them. The firing code calls
 * Execute, or the user presses Test; both end in DoExecute, which stores the context for the
 * length of the firing and branches on the kind of action. Texts then pass through FParameters,
 * which calls back into ResolveParameter with that stored context. Setters report to the property
 * items, and changes of name, hold-off time or kind also climb through the back pointer
 * FEventActions to the list's OnItemsChanged. The list sets that pointer in AddNew and clears it
 * in its destructor.
 */
#include "instrumentmanager/actions/event_actions.h"

#include "coregui/uibase/message_dialogs.h"
#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instrumentmanager/actions/action_sounds.h"
#include "instrumentmanager/actions/command_line.h"
#include "instrumentmanager/actions/command_queue.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_object.h"

namespace {

constexpr int32_t kEventActionImageIndex = 262;
constexpr TUICategory kCategoryName = 5600, kCategoryHoldOff = 5400, kCategoryAction = 5300;

// Indexed by TEventActionType, so the order must follow the enum: eatMail is 2 and finds
// KXID_SEND_MAIL. A new kind needs an entry here as well as in both lists of TEventActionTypeInfo.
constexpr uint32_t kActionTypeTexts[] = {KXID_SOUND_OUTPUT, KXID_MESSAGE_BALLOON, KXID_SEND_MAIL, KXID_WRITE_LOG_FILE,
                                         KXID_RUN_COMMAND};

// Names and text IDs are paired by position, in the order of the TEventActionType values.
// Inserting a kind in the middle of one list alone would shift the texts of the kinds behind it.
struct TEventActionTypeInfo {
  TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TEventActionType", {"eatSound", "eatMessage", "eatMail", "eatLog", "eatCmd"});
  TEventActionTypeInfo() {
    AddEnumItemStringIDs(
        &info, {KXID_SOUND_OUTPUT, KXID_MESSAGE_BALLOON, KXID_SEND_MAIL, KXID_WRITE_LOG_FILE, KXID_RUN_COMMAND});
  }
};

PTypeInfo TypeInfoEventActionType() {
  static const TEventActionTypeInfo type;  // registers the texts once
  return &type.info;
}

// The name must be that of a property the target publishes, because the result is used as a
// TKxPropertyObject without a check. The method item "Test" is therefore registered directly and
// not through here.
TKxPropertyObject* RegisterStoredItem(TKxInterfaceItemListObject* items, TPublishedObject* target, const char* name,
                                      uint32_t textId, TUICategory category) {
  auto* property = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(target, name, textId, category));
  property->AddAttributeIsStored(true);
  return property;
}

}  // namespace

// ---- TCustomEventAction

TCustomEventAction::TCustomEventAction(IInterface* AController) : TKxObjectEx(AController) {
  SetNumber(0);
  FImageIndex = kEventActionImageIndex;
  SetNameID(KXID_EVENT_ACTION);
}

// The description is built on the first call and shared by all instances, so nothing in it may
// depend on a single action. The two descriptions have no setter and are read-only. The
// const_casts are there because the getters are not const.
const TPublishedClass* TCustomEventAction::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using A = TCustomEventAction;
    TPublishedClass c(QStringLiteral("TCustomEventAction"));
    c.Publish<A>()
        .Property(
            "Name", [](const A& a) { return const_cast<A&>(a).GetName(); },
            [](A& a, const QString& v) { a.SetName(v); })
        .Property("EventDescription", [](const A& a) { return const_cast<A&>(a).GetEventDescription(); })
        .Property("ActionDescription", [](const A& a) { return const_cast<A&>(a).GetActionDescription(); });
    return c;
  }();
  return &cls;
}

bool TCustomEventAction::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IEventAction::IID) return Provide<IEventAction>(this, obj);
  return TKxObjectEx::GetOwnInterface(iid, obj);
}

void TCustomEventAction::CreateObjects() {
  TKxObjectEx::CreateObjects();
  RegisterStoredItem(InterfaceItems(), this, "Name", KXID_NAME, kCategoryName);
}

// The new name is stored before anyone is told, so a listener that reads it back gets the new one.
// An unchanged name returns early and causes no notification.
void TCustomEventAction::SetName(const QString& value) {
  if (value == GetName()) return;
  TKxObjectEx::SetName(value);
  InterfaceItems()->Changed(QStringLiteral("Name"));
  ItemsChanged();
}

// The temporary that holds the test context lives until DoExecute returns, which keeps the raw
// pointer valid for the whole firing. Without an override of CreateTestContext the context is
// null, so DoExecute and the functions it calls must cope with that.
void TCustomEventAction::Test() {
  try {
    DoExecute(CreateTestContext().get(), true);
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

// There is no list before AddNew has linked the action, nor after the list is destroyed; changes
// made then are not reported.
void TCustomEventAction::ItemsChanged() {
  if (FEventActions) FEventActions->ItemsChanged();
}

// ---- TEventAction

TEventAction::TEventAction(IInterface* AController) : TCustomEventAction(AController) {}

const TPublishedClass* TEventAction::PublishedClass() const {
  // The parent's PublishedClass is called with its class name, which bypasses the virtual call. A
  // plain virtual call would come back here while the static is still being initialised.
  static const TPublishedClass cls = [this] {
    using A = TEventAction;
    TPublishedClass c(QStringLiteral("TEventAction"), TCustomEventAction::PublishedClass());
    c.Publish<A>()
        .Property("HoldOffTime", &A::HoldOffTime, &A::SetHoldOffTime)
        .Property("Action", TypeInfoEventActionType(), &A::Action, &A::SetAction)
        .Property(
            "SoundFilename", [](const A& a) { return a.SoundFilename(); },
            [](A& a, const QString& v) { a.SetSoundFilename(v); })
        .Property(
            "Filename", [](const A& a) { return a.Filename(); }, [](A& a, const QString& v) { a.SetFilename(v); })
        .Property(
            "Command", [](const A& a) { return a.Command(); }, [](A& a, const QString& v) { a.SetCommand(v); })
        .Property(
            "WorkingDirectory", [](const A& a) { return a.WorkingDirectory(); },
            [](A& a, const QString& v) { a.SetWorkingDirectory(v); })
        .Property(
            "Address", [](const A& a) { return a.Address(); }, [](A& a, const QString& v) { a.SetAddress(v); })
        .Property(
            "Subject", [](const A& a) { return a.Subject(); }, [](A& a, const QString& v) { a.SetSubject(v); })
        .Property(
            "MessageText", [](const A& a) { return a.MessageText(); },
            [](A& a, const QString& v) { a.SetMessageText(v); })
        .Property("AttachFile", &A::AttachFile, &A::SetAttachFile)
        .Method("Test", &A::Test);
    return c;
  }();
  return &cls;
}

void TEventAction::CreateObjects() {
  TCustomEventAction::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  // Registers a text property and offers its parameters as snippets in braces. For MessageText the
  // names are WorkingDirectory and Subject, so the snippets read {WorkingDirectory} and {Subject}.
  // GetParameterNames is virtual, so a derived action can extend the choice; an empty list adds no
  // attribute.
  auto withSnippets = [&](const char* name, uint32_t textId) {
    TKxPropertyObject* property = RegisterStoredItem(items, this, name, textId, kCategoryAction);
    QStringList snippets;
    for (const QString& parameter : GetParameterNames(QString::fromLatin1(name))) snippets << u'{' + parameter + u'}';
    if (!snippets.isEmpty()) property->AddAttributeSnippetArray(snippets);
  };
  RegisterStoredItem(items, this, "HoldOffTime", KXID_HOLD_OFF_TIME, kCategoryHoldOff);
  RegisterStoredItem(items, this, "Action", KXID_ACTION, kCategoryAction);
  withSnippets("Filename", KXID_LOG_FILE_NAME);
  TKxPropertyObject* sound = RegisterStoredItem(items, this, "SoundFilename", KXID_SOUND_FILE, kCategoryAction);
  // With no sound files found the property stays a plain text. Otherwise the files are offered as
  // a choice, and own entries must be allowed explicitly so that a file outside the list can still
  // be set.
  if (const QStringList sounds = SoundFilenames(); !sounds.isEmpty()) {
    QVariantList values;
    for (const QString& file : sounds) values << file;
    sound->AddAttributeAllowedSetVariant(values);
    sound->AddAttributeUserDefinedAllowed(true);
  }
  withSnippets("Command", KXID_RUN_COMMAND);
  withSnippets("WorkingDirectory", KXID_WORKING_FOLDER);
  withSnippets("Address", KXID_ELEMENT_ADDRESS);
  withSnippets("Subject", KXID_SUBJECT);
  withSnippets("MessageText", KXID_MESSAGE_TEXT);
  RegisterStoredItem(items, this, "AttachFile", KXID_ATTACH_FILE, kCategoryAction);
  items->RegisterInterfaceItem(this, "Test", KXID_TEST_ACTION, kCategoryAction);
  // Must come last, as it switches the visibility of items registered above.
  UpdateItemVisibility();
}

QString TEventAction::GetActionDescription() {
  // The check covers a value outside the enum: with five texts, 5 gives an empty description
  // instead of a read past the table.
  return FAction < std::size(kActionTypeTexts) ? UIString(kActionTypeTexts[FAction]) : QString();
}

void TEventAction::SetHoldOffTime(double value) {
  if (value == FHoldOffTime) return;
  FHoldOffTime = value;
  InterfaceItems()->Changed(QStringLiteral("HoldOffTime"));
  ItemsChanged();
}

// The kind decides which items apply, so visibility is renewed before the list is told. The texts
// of the former kind are kept and reappear when the user switches back.
void TEventAction::SetAction(TEventActionType value) {
  if (value == FAction) return;
  FAction = value;
  InterfaceItems()->Changed(QStringLiteral("Action"));
  UpdateItemVisibility();
  ItemsChanged();
}

void TEventAction::SetAttachFile(bool value) {
  if (value == FAttachFile) return;
  FAttachFile = value;
  InterfaceItems()->Changed(QStringLiteral("AttachFile"));
}

// Shared by the text setters; itemName must equal the published property name. Like SetAttachFile
// it does not call ItemsChanged, since the list's event covers membership, name, hold-off time and
// kind, not the content of an action.
void TEventAction::SetText(QString& field, const QString& value, const char* itemName) {
  if (value == field) return;
  field = value;
  InterfaceItems()->Changed(QString::fromLatin1(itemName));
}

// Shows just the items the current kind uses. The attachment item asks SupportsAttachment instead
// of testing the kind, so a derived class can change the condition in one place for both this and
// SendMailAction.
void TEventAction::UpdateItemVisibility() {
  TKxInterfaceItemListObject* items = InterfaceItems();
  items->SetVisible("SoundFilename", FAction == eatSound);
  items->SetVisible("Filename", FAction == eatLog);
  items->SetVisible(QStringList{"Command", "WorkingDirectory"}, FAction == eatCmd);
  items->SetVisible("Address", FAction == eatMail);
  items->SetVisible("Subject", FAction == eatMessage || FAction == eatMail);
  items->SetVisible("MessageText", FAction == eatMessage || FAction == eatMail || FAction == eatLog);
  items->SetVisible("AttachFile", SupportsAttachment());
}

QStringList TEventAction::GetParameterNames(const QString& APropertyName) {
  QStringList names;
  if (APropertyName == u"Command" || APropertyName == u"MessageText" || APropertyName == u"Subject" ||
      APropertyName == u"Filename")
    names << QStringLiteral("WorkingDirectory");
  if (APropertyName == u"MessageText") names << QStringLiteral("Subject");
  return names;
}

// A parameter resolves only for the kinds that show its property, so a text left over from another
// kind is not picked up. Both values are substituted themselves before they are returned, which
// lets a subject with placeholders be used inside the message text. None means that this class has
// no value for the name.
std::optional<QString> TEventAction::ResolveParameter(const QString& AName, IInterface* AContext) {
  if (AName == u"WorkingDirectory" && FAction == eatCmd && !FWorkingDirectory.isEmpty())
    return FParameters.SubstituteInFileName(FWorkingDirectory);
  if (AName == u"Subject" && (FAction == eatMessage || FAction == eatMail)) return SubstituteParameters(FSubject);
  return std::nullopt;
}

void TEventAction::DoExecute(IInterface* AContext, bool ATest) {
  // FParameters reads FContext at the moment it resolves a name, so the context has to be in place
  // before the switch runs. The destructor puts the previous one back even when the action throws,
  // so no pointer to a finished firing stays behind, and a firing nested in another one returns to
  // the outer context.
  struct TContextScope {
    IInterface*& slot;
    IInterface* previous;
    TContextScope(IInterface*& s, IInterface* context) : slot(s), previous(s) { slot = context; }
    ~TContextScope() { slot = previous; }
  } scope(FContext, AContext);
  switch (FAction) {
    case eatSound: PlaySound(); break;
    case eatMessage: ShowBalloon(); break;
    case eatMail: SendMailAction(AContext); break;
    case eatLog: WriteLogLine(); break;
    case eatCmd: QueueCommand(ATest); break;
  }
  // Reached only when the action did not throw, so a failed firing does not restart the hold-off
  // time. Whether the action may fire at all is not checked here; callers ask CanFire first.
  FHoldOff.Fired();
}

void TEventAction::PlaySound() {
  if (FSoundFilename.isEmpty())
    ActionSound().PlaySystemSound();
  else
    ActionSound().PlayFile(FSoundFilename);
}

void TEventAction::ShowBalloon() {
  // Unescaping comes before substitution, so it touches the user's own text only. A parameter
  // value such as a path with backslashes is filled in afterwards and stays as it is.
  ShowCountedTrayBalloon(SubstituteParameters(UnescapeText(FSubject)),
                         SubstituteParameters(UnescapeText(FMessageText)));
}

void TEventAction::SendMailAction(IInterface* AContext) {
  // AttachFile can still be set from an earlier kind, so it counts only together with
  // SupportsAttachment. An empty name means a mail without attachment.
  const QString attachment = SupportsAttachment() && FAttachFile ? GetAttachmentFileName(AContext) : QString();
  SendActionMail(SubstituteParameters(FSubject), SubstituteParameters(UnescapeText(FMessageText)), attachment,
                 SubstituteParameters(FAddress));
}

void TEventAction::WriteLogLine() {
  AppendActionLogLine(FParameters.SubstituteInFileName(FFilename), SubstituteParameters(UnescapeText(FMessageText)));
}

// Splits and fills in the command, joins it again to one line and puts it in the queue; the
// program is not started here. A command that yields no argument throws, which Test shows to the
// user and Execute passes to its caller.
void TEventAction::QueueCommand(bool ATest) {
  const std::optional<QStringList> arguments = FParameters.SubstituteCommand(FCommand);
  if (!arguments || arguments->isEmpty())
    throw Exception(QStringLiteral("The command \"%1\" names no program or has an open quote.").arg(FCommand));
  const QString commandLine = JoinCommandLine(*arguments);
  // Goes through the parameter lookup instead of reading the field, so the folder comes back with
  // its own placeholders filled in. If none resolves, the folder is empty.
  const QString folder = FParameters.Resolve(QStringLiteral("WorkingDirectory")).value_or(QString());
  // Only a test asks, showing the final command line and folder; any answer but yes queues
  // nothing. Execute must not wait for a user and skips the question.
  if (ATest && MessageDlgIDs({KXID_RUN_COMMAND_QUESTION}, TMessageKind::Information, Buttons({mbYes, mbNo}), 0,
                             {commandLine, folder}, true, false, QStringLiteral("\r\n")) != mrYes)
    return;
  CmdQueue().AddCmd(commandLine, folder);
}

// ---- TCustomEventActions

TCustomEventActions::TCustomEventActions(IInterface* AOwner) : FOwner(AOwner) {
  // Members leave through the reference list, not through a method of this class, so this hook is
  // what reports removals. It captures this and must be cleared before the object goes.
  ObjectReferences().OnObjectRemoved = [this](TObjectReferences*, IInterface*, int32_t) { ItemsChanged(); };
}

// An action can outlive the list when someone else holds a count on it, so its back pointer is
// cleared here. The hook is cleared too, because the base class releases the references only after
// this destructor, when OnItemsChanged no longer exists.
TCustomEventActions::~TCustomEventActions() {
  for (int32_t i = 0; i < Count(); ++i)
    if (auto* action = dynamic_cast<TCustomEventAction*>(Item(i).get())) action->FEventActions = nullptr;
  ObjectReferences().OnObjectRemoved = nullptr;
}

bool TCustomEventActions::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IEventActions::IID) return Provide<IEventActions>(this, obj);
  return TKxPersistentObjects::GetOwnInterface(iid, obj);
}

// Loading also creates its members through this override, so they are linked to the list like
// those the user adds. In that case the notification comes before the member's content has been
// read, and a listener sees a member with default values.
ComPtr<IInterface> TCustomEventActions::AddNew() {
  ComPtr<IInterface> item = TKxPersistentObjects::AddNew();
  if (auto* action = dynamic_cast<TCustomEventAction*>(item.get())) action->FEventActions = this;
  ItemsChanged();
  return item;
}

ComPtr<IEventAction> TCustomEventActions::GetItem(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return {};
  return QueryAs<IEventAction>(Item(AIndex).get());
}

ComPtr<IEventAction> TCustomEventActions::Add() {
  const ComPtr<IEventAction> action = QueryAs<IEventAction>(AddNew().get());
  if (!action) return action;
  // The new action is already in the list at this point, so it must be left out of the comparison
  // or its own name would count as taken. Names are compared with regard to case.
  auto taken = [&](const QString& name) {
    for (int32_t i = 0; i < Count(); ++i) {
      const ComPtr<IEventAction> other = GetItem(i);
      if (other && !SameObject(other.get(), action.get()) && other->GetName() == name) return true;
    }
    return false;
  };
  const QString base = action->GetName();
  if (taken(base)) {
    // If the default name is N and the members are called N and N1, the loop rejects N1 and stops
    // at N2. Gaps are filled: with N and N2 present the result is N1. SetName then notifies the
    // list a second time, after AddNew.
    int32_t n = 1;
    while (taken(base + QString::number(n))) ++n;
    if (auto* named = dynamic_cast<TCustomEventAction*>(action.get())) named->SetName(base + QString::number(n));
  }
  return action;
}
