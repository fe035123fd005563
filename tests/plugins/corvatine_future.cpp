// A network rules library of a later interface version: the parser must
// refuse it without calling anything else.
extern "C" int CorvatineVersion() { return 2; }
