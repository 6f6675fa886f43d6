// A file the document names and the tree holds, with the names the document gives.
namespace class_guids {
constexpr int IOSPI = 1;
}  // namespace class_guids

class TPresent {
 public:
  void Shown();
};

template <class T>
T* Find(int index);
