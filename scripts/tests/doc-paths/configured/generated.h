// A build folder's file: the check does not read it.
class TOnlyInBuild {};
