// A rule plug-in that loads: the parser only loads and releases it.
extern "C" int RulePluginVersion() { return 1; }
