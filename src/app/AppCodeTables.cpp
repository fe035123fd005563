#include "app/AppCodeTables.h"

#include "rules/DBFormat.h"
#include "rules/FileFormatLoader.h"

AppCodeTables& ApplicationCodeTables() {
  static AppCodeTables* tables = new AppCodeTables();  // outlives every static user
  return *tables;
}

void LoadCodeTablesFromRuleFiles() {
  AppCodeTables& tables = ApplicationCodeTables();
  tables.swiftCodes = CodeMap();
  tables.qualifierCodes = CodeMap();
  FileFormatLoader loader;
  loader.ConfigureFromSettings();
  loader.LoadSwiftCodes(tables.swiftCodes);
  loader.LoadQualifierCodes(tables.qualifierCodes);
}

void LoadCodeTablesFromFormatDatabase() {
  AppCodeTables& tables = ApplicationCodeTables();
  tables.swiftCodes = CodeMap();
  tables.qualifierCodes = CodeMap();
  DBFormat& database = DBFormat::GetInstance();
  database.LoadSwiftCodes(tables.swiftCodes);
  database.LoadQualifierCodes(tables.qualifierCodes);
}
