// No hook table: functions handed over by value, and objects whose event is one member of many,
// the others their own or their base's.
#include <functional>

struct TConditions {
  std::function<bool()> HasFormats;
};
TConditions ProgramConditions();

class TParams {
 public:
  std::function<void()> OnNewParams;
  int Count() const { return FCount; }
  void Append(const char* text);

 private:
  int FCount = 0;
};
TParams& Params();

class TActions {
 protected:
  int FCount = 0;
};
class TInstrumentActions : public TActions {
 public:
  std::function<void()> OnGetContext;
};
TInstrumentActions& InstrumentActions();
