// Text IDs written as numbers, which the check of text IDs finds against the table ok_only.txt.
constexpr uint32_t kCancelTextID = 0x0010001D;
constexpr uint32_t kRows = 3, kOKTextID = 0x10001C;
constexpr uint32_t kFirstRowMask = 0x100061;  // not a text ID
QString OKText() { return UIString(1048604); }
QString NamedOKText() { return UIString(KXID_OK); }
