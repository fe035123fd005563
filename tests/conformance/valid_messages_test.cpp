// Well-formed messages written from the SR2021 message standards, one table
// per category: each is accepted by the shipped rule base with no error and no
// warning. The list of types below must all have at least one message.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "conformance/ConformanceParse.h"

namespace {

using conformance::MessageCase;

const std::vector<MessageCase> kCategory1 = {
    {"MT101",
     {":20:PAYROLL-0001", ":28D:1/1", ":50H:/12345678", "ACME LTD", "1 MAIN STREET", ":30:240115", ":21:TX1",
      ":32B:EUR1000,00", ":59:/DE89370400440532013000", "BENEFICIARY NAME", ":71A:SHA", ":21:TX2", ":23E:CHQB",
      ":32B:EUR200,", ":59F:/DE89370400440532013000", "1/OTHER NAME", "2/HAUPTSTRASSE 1", "3/DE/BERLIN",
      ":71A:OUR"}},
    {"MT103",
     {":20:REF0000000000001", ":13C:/SNDTIME/1249+0100", ":23B:CRED", ":32A:241025USD3552,94", ":33B:USD3552,94",
      ":50F:/DE64370400440532013000", "1/ACME TRADING LTD", "2/BAHNHOFSTRASSE 45", "3/DE/BERLIN", ":52A:CITIUS33",
      ":57A:BNPAFRPP", ":59:/BE91510007547061", "ACME TRADING LTD", "RUE DE LA LOI 200", ":70:INVOICE 64994",
      ":71A:SHA", ":72:/INS/CITIUS33"}},
    {"MT192", {":20:CANC0001", ":21:REF0000000000001", ":11S:103", "241025", ":79:PLEASE CANCEL OUR PAYMENT"}},
    {"MT195", {":20:QUERY0001", ":21:REF0000000000001", ":75:/3/", ":11S:103", "241025"}},
    {"MT196", {":20:ANSWER0001", ":21:QUERY0001", ":76:/2/", ":11R:103", "241025"}},
    {"MT199", {":20:FREE0001", ":79:PLEASE NOTE OUR NEW ADDRESS", "FROM 1 JANUARY"}},
    {"MT102",
     {":20:BATCH0001", ":23:CREDIT", ":50K:/DE64370400440532013000", "ACME TRADING LTD", ":71A:SHA", ":21:TX1",
      ":32B:EUR1000,", ":59:/BE91510007547061", "FIRST BENEFICIARY", ":21:TX2", ":32B:EUR500,",
      ":59:/BE91510007547061", "SECOND BENEFICIARY", ":32A:241025EUR1500,", ":19:1500,"}},
    {"MT104",
     {":20:DD0001", ":30:241025", ":50K:/DE64370400440532013000", "ACME TRADING LTD", ":21:TX1", ":32B:EUR100,",
      ":59:/BE91510007547061", "DEBTOR ONE", ":21:TX2", ":32B:EUR200,", ":59:/BE91510007547061", "DEBTOR TWO"}},
    {"MT107",
     {":20:DD0002", ":30:241025", ":21:TX1", ":32B:EUR100,", ":50K:/DE64370400440532013000", "ACME TRADING LTD",
      ":59:/BE91510007547061", "DEBTOR ONE", ":32B:EUR100,"}},
    {"MT110",
     {":20:CHQ0001", ":21:CHEQUE1", ":30:241025", ":32B:EUR100,", ":59:PAYEE NAME", ":21:CHEQUE2", ":30:241025",
      ":32A:241025EUR200,", ":59:OTHER PAYEE"}},
    {"MT111", {":20:STOP0001", ":21:CHEQUE1", ":30:241025", ":32B:EUR100,", ":59:PAYEE NAME", ":75:LOST"}},
    {"MT112", {":20:STAT0001", ":21:CHEQUE1", ":30:241025", ":32B:EUR100,", ":76:STOP PAYMENT ACCEPTED"}},
};

const std::vector<MessageCase> kCategory2 = {
    {"MT200", {":20:OWN0001", ":32A:241025EUR1000000,", ":57A:DEUTDEFF", ":72:/ACC/COVER"}},
    {"MT202",
     {":20:FI0001", ":21:REL0001", ":32A:241025EUR1000000,", ":52A:BNPAFRPP", ":57A:DEUTDEFF",
      ":58A:/DE89370400440532013000", "COBADEFF"}},
    {"MT210", {":20:NTR0001", ":25:123456789", ":30:241025", ":21:REF1", ":32B:USD250000,", ":52A:CHASUS33"}},
    {"MT292", {":20:CANC0002", ":21:FI0001", ":11S:202", "241025", ":79:CANCEL"}},
    {"MT295", {":20:QUERY0002", ":21:FI0001", ":75:/4/", ":11S:202", "241025"}},
    {"MT296", {":20:ANSWER0002", ":21:QUERY0002", ":76:/5/"}},
    {"MT299", {":20:FREE0002", ":21:FI0001", ":79:FREE TEXT"}},
    {"MT201",
     {":19:3000,", ":30:241025", ":20:OWN1", ":32B:EUR1000,", ":57A:DEUTDEFF", ":20:OWN2", ":32B:EUR2000,",
      ":57A:COBADEFF"}},
    {"MT203",
     {":19:3000,", ":30:241025", ":20:FI1", ":21:REL1", ":32B:EUR1000,", ":58A:DEUTDEFF", ":20:FI2", ":21:REL2",
      ":32B:EUR2000,", ":58A:COBADEFF"}},
    {"MT204",
     {":20:DEBIT0001", ":19:1000,", ":30:241025", ":20:TX1", ":32B:EUR1000,", ":53A:DEUTDEFF"}},
    {"MT205",
     {":20:EXEC0001", ":21:REL0001", ":32A:241025EUR1000000,", ":52A:BNPAFRPP", ":58A:COBADEFF"}},
};

const std::vector<MessageCase> kCategory3 = {
    {"MT300",
     {":15A:", ":20:FX0001", ":22A:NEWT", ":22C:BANKBE1234BANKDE", ":82A:BANKBEBB", ":87A:BANKDEFF", ":15B:",
      ":30T:20241023", ":30V:20241025", ":36:1,0875", ":32B:EUR1000000,", ":57A:BANKBEBB", ":33B:USD1087500,",
      ":57A:CHASUS33"}},
    // Split settlements (D with its repeated D1) and reporting parties with
    // their transaction identifiers (E1 with the deeper E1a and E1a1).
    {"MT300",
     {":15A:", ":20:FX0002", ":22A:NEWT", ":22C:BANKBE1234BANKDE", ":82A:BANKBEBB", ":87A:BANKDEFF", ":15B:",
      ":30T:20241023", ":30V:20241025", ":36:1,0875", ":32B:EUR1000000,", ":57A:BANKBEBB", ":33B:USD1087500,",
      ":57A:CHASUS33", ":15D:", ":17A:Y", ":32B:EUR600000,", ":57A:BANKBEBB", ":17A:Y", ":32B:EUR400000,",
      ":57A:BANKDEFF", ":16A:2", ":15E:", ":22L:EMIR", ":22M:NAMESPACE1", ":22N:TRANSACTION1", ":22P:PRIORNS1",
      ":22R:PRIORTX1", ":22P:PRIORNS2", ":22R:PRIORTX2", ":22M:NAMESPACE2", ":22N:TRANSACTION2", ":22L:MIFIR",
      ":91A:BANKBEBB"}},
    {"MT330",
     {":15A:", ":20:CALL0001", ":22A:NEWT", ":22B:CONF", ":22C:BANKBE2500BANKDE", ":82A:BANKBEBB", ":87A:BANKDEFF",
      ":15B:", ":17R:L", ":30T:20241023", ":30V:20241025", ":38A:2", ":37G:2,5", ":14D:ACT/360", ":15C:",
      ":57A:BANKBEBB", ":15D:", ":57A:BANKDEFF"}},
    {"MT380",
     {":16R:GENL", ":20C::SEME//FXO0001", ":20C::FXOR//ORDER0001", ":23G:NEWM", ":16S:GENL", ":16R:FXORDER",
      ":22H::BUSE//BUYI", ":98A::ORDR//20241023", ":98A::RVAL//20241025", ":19B::ORDR//EUR1000000,",
      ":11A::CNTR//USD", ":16R:ORDRPRTY", ":97A::SAFE//123456", ":16S:ORDRPRTY", ":16S:FXORDER"}},
    {"MT381",
     {":16R:GENL", ":20C::SEME//FXC0001", ":23G:NEWM", ":16R:LINK", ":20C::PREV//FXO0001", ":16S:LINK",
      ":16S:GENL", ":16R:FXORDER", ":98A::ORDR//20241023", ":98A::TRAD//20241023", ":98A::VALU//20241025",
      ":19B::BUYE//EUR1000000,", ":19B::SELL//USD1087500,", ":92B::EXCH//EUR/USD/1,0875", ":16R:ORDRPRTY",
      ":97A::SAFE//123456", ":16S:ORDRPRTY", ":16S:FXORDER"}},
    {"MT320",
     {":15A:", ":20:MM0001", ":22A:NEWT", ":22B:CONF", ":22C:BANKBE2500BANKDE", ":82A:BANKBEBB", ":87A:BANKDEFF",
      ":15B:", ":17R:L", ":30T:20241023", ":30V:20241025", ":30P:20250425", ":32B:EUR1000000,",
      ":34E:EUR12500,", ":37G:2,5", ":14D:ACT/360", ":15C:", ":57A:BANKBEBB", ":15D:", ":57A:BANKDEFF"}},
};

const std::vector<MessageCase> kCategory5 = {
    {"MT502",
     {":16R:GENL", ":20C::SEME//ORDER0001", ":23G:NEWM", ":22F::TRTR//TRAD", ":16S:GENL", ":16R:ORDRDET",
      ":22H::BUSE//BUYI", ":22H::PAYM//APMT", ":98A::EXPI//20241231", ":16R:TRADPRTY", ":95P::BUYR//BANKBEBB",
      ":16S:TRADPRTY", ":36B::ORDR//UNIT/1000,", ":35B:ISIN US0378331005", ":16S:ORDRDET"}},
    {"MT509",
     {":16R:GENL", ":20C::SEME//STAT0001", ":23G:INST", ":16R:LINK", ":20C::RELA//ORDER0001", ":16S:LINK",
      ":16R:STAT", ":25D::IPRC//PACK", ":16S:STAT", ":16S:GENL"}},
    {"MT515",
     {":16R:GENL", ":20C::SEME//CONF0001", ":23G:NEWM", ":22F::TRTR//TRAD", ":16R:LINK", ":20C::RELA//ORDER0001",
      ":16S:LINK", ":16S:GENL", ":16R:CONFDET", ":98A::TRAD//20241023", ":98A::SETT//20241025",
      ":90B::DEAL//ACTU/USD150,", ":22H::BUSE//BUYI", ":22H::PAYM//APMT", ":16R:CONFPRTY", ":95P::BUYR//BANKBEBB",
      ":16S:CONFPRTY", ":36B::CONF//UNIT/1000,", ":35B:ISIN US0378331005", ":16S:CONFDET"}},
    {"MT535",
     {":16R:GENL", ":28E:1/ONLY", ":20C::SEME//HOLD0001", ":23G:NEWM", ":98A::STAT//20241025",
      ":22F::SFRE//DAIL", ":22F::CODE//COMP", ":22F::STTY//CUST", ":22F::STBA//SETT", ":97A::SAFE//123456",
      ":17B::ACTI//Y", ":16S:GENL", ":16R:SUBSAFE", ":16R:FIN", ":35B:ISIN US0378331005",
      ":93B::AGGR//UNIT/1000,", ":16S:FIN", ":16S:SUBSAFE"}},
    {"MT536",
     {":16R:GENL", ":28E:1/ONLY", ":20C::SEME//TRAN0001", ":23G:NEWM", ":69A::STAT//20241001/20241025",
      ":22F::STBA//SETT", ":97A::SAFE//123456", ":17B::ACTI//N", ":17B::CONS//N", ":16S:GENL"}},
    {"MT537",
     {":16R:GENL", ":28E:1/ONLY", ":20C::SEME//PEND0001", ":23G:NEWM", ":98A::STAT//20241025",
      ":22H::STST//STAT", ":97A::SAFE//123456", ":17B::ACTI//N", ":16S:GENL"}},
    {"MT540",
     {":16R:GENL", ":20C::SEME//RF0000000000001", ":23G:NEWM", ":98C::PREP//20241023120000", ":16R:LINK",
      ":20C::RELA//ORDER0001", ":16S:LINK", ":16S:GENL", ":16R:TRADDET", ":98A::SETT//20241025",
      ":98A::TRAD//20241023", ":35B:ISIN DE0007164600", "SAP SE", ":16S:TRADDET", ":16R:FIAC",
      ":36B::SETT//UNIT/36111,", ":97A::SAFE//9804407", ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD",
      ":16R:SETPRTY", ":95P::DEAG//UBSWCHZHXXX", ":16S:SETPRTY", ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX",
      ":16S:SETPRTY", ":16S:SETDET"}},
    {"MT541",
     {":16R:GENL", ":20C::SEME//RF0000000000002", ":23G:NEWM", ":16S:GENL", ":16R:TRADDET", ":98A::SETT//20241025",
      ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::SETT//UNIT/100,", ":97A::SAFE//9804407",
      ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY", ":95P::DEAG//UBSWCHZHXXX", ":16S:SETPRTY",
      ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY", ":16R:AMT", ":19A::SETT//EUR15000,", ":16S:AMT", ":16S:SETDET"}},
    {"MT542",
     {":16R:GENL", ":20C::SEME//RF0000000000002", ":23G:NEWM", ":16S:GENL", ":16R:TRADDET", ":98A::SETT//20241025",
      ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::SETT//UNIT/100,", ":97A::SAFE//9804407",
      ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY", ":95P::REAG//UBSWCHZHXXX", ":16S:SETPRTY",
      ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY", ":16S:SETDET"}},
    {"MT543",
     {":16R:GENL", ":20C::SEME//RF0000000000002", ":23G:NEWM", ":16S:GENL", ":16R:TRADDET", ":98A::SETT//20241025",
      ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::SETT//UNIT/100,", ":97A::SAFE//9804407",
      ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY", ":95P::REAG//UBSWCHZHXXX", ":16S:SETPRTY",
      ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY", ":16R:AMT", ":17B::ACRU//Y", ":17B::RSCH//N",
      ":19A::SETT//EUR15000,", ":16S:AMT", ":16S:SETDET"}},
    {"MT544",
     {":16R:GENL", ":20C::SEME//RF0000000000002", ":23G:NEWM", ":16R:LINK", ":20C::RELA//RF0000000000002", ":16S:LINK", ":16S:GENL", ":16R:TRADDET", ":98A::ESET//20241025",
      ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::ESTT//UNIT/100,", ":97A::SAFE//9804407",
      ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY", ":95P::DEAG//UBSWCHZHXXX", ":16S:SETPRTY",
      ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY", ":16S:SETDET"}},
    {"MT545",
     {":16R:GENL", ":20C::SEME//RF0000000000002", ":23G:NEWM", ":16R:LINK", ":20C::RELA//RF0000000000002", ":16S:LINK", ":16S:GENL", ":16R:TRADDET", ":98A::ESET//20241025",
      ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::ESTT//UNIT/100,", ":97A::SAFE//9804407",
      ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY", ":95P::DEAG//UBSWCHZHXXX", ":16S:SETPRTY",
      ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY", ":16R:AMT", ":19A::ESTT//EUR15000,", ":16S:AMT", ":16S:SETDET"}},
    {"MT546",
     {":16R:GENL", ":20C::SEME//RF0000000000002", ":23G:NEWM", ":16R:LINK", ":20C::RELA//RF0000000000002", ":16S:LINK", ":16S:GENL", ":16R:TRADDET", ":98A::ESET//20241025",
      ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::ESTT//UNIT/100,", ":97A::SAFE//9804407",
      ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY", ":95P::REAG//UBSWCHZHXXX", ":16S:SETPRTY",
      ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY", ":16S:SETDET"}},
    {"MT547",
     {":16R:GENL", ":20C::SEME//RF0000000000002", ":23G:NEWM", ":16R:LINK", ":20C::RELA//RF0000000000002", ":16S:LINK", ":16S:GENL", ":16R:TRADDET", ":98A::ESET//20241025",
      ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::ESTT//UNIT/100,", ":97A::SAFE//9804407",
      ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY", ":95P::REAG//UBSWCHZHXXX", ":16S:SETPRTY",
      ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY", ":16R:AMT", ":19A::ESTT//EUR15000,", ":16S:AMT", ":16S:SETDET"}},
    {"MT548",
     {":16R:GENL", ":20C::SEME//STAT0002", ":23G:INST", ":16R:LINK", ":20C::RELA//RF0000000000002", ":16S:LINK",
      ":16R:STAT", ":25D::IPRC//PACK", ":16S:STAT", ":16S:GENL"}},
    {"MT564",
     {":16R:GENL", ":20C::CORP//CA0001", ":20C::SEME//NOTIF0001", ":23G:NEWM", ":22F::CAEV//DVCA",
      ":22F::CAMV//MAND", ":25D::PROC//COMP", ":16S:GENL", ":16R:USECU", ":35B:ISIN US0378331005",
      ":16R:ACCTINFO", ":97A::SAFE//123456", ":16S:ACCTINFO", ":16S:USECU", ":16R:CADETL", ":92A::INDX//1,0213",
      ":17B::COMP//N", ":17B::SRDC//Y", ":16S:CADETL"}},
    {"MT565",
     {":16R:GENL", ":20C::CORP//CA0002", ":20C::SEME//INSTR0001", ":23G:NEWM", ":22F::CAEV//DVOP", ":16S:GENL",
      ":16R:USECU", ":35B:ISIN US0378331005", ":16R:ACCTINFO", ":97A::SAFE//123456", ":16S:ACCTINFO",
      ":16S:USECU", ":16R:CAINST", ":13A::CAON//001", ":22F::CAOP//CASH", ":36B::QINS//UNIT/100,",
      ":16S:CAINST"}},
    {"MT566",
     {":16R:GENL", ":20C::CORP//CA0001", ":20C::SEME//CONF0002", ":23G:NEWM", ":22F::CAEV//DVCA", ":16S:GENL",
      ":16R:USECU", ":97A::SAFE//123456", ":35B:ISIN US0378331005", ":16S:USECU", ":16R:CACONF",
      ":13A::CAON//001", ":22F::CAOP//CASH", ":16R:CASHMOVE", ":22H::CRDB//CRED", ":97A::CASH//ACC1",
      ":19B::PSTA//USD1500,", ":98A::POST//20241025", ":98A::VALU//20241025", ":98A::PAYD//20241025",
      ":16S:CASHMOVE", ":16S:CACONF"}},
    {"MT567",
     {":16R:GENL", ":20C::CORP//CA0002", ":20C::SEME//STAT0003", ":23G:INST", ":22F::CAEV//DVOP", ":16R:LINK",
      ":20C::RELA//INSTR0001", ":16S:LINK", ":16R:STAT", ":25D::IPRC//PACK", ":16S:STAT", ":16S:GENL"}},
    {"MT568",
     {":16R:GENL", ":20C::CORP//CA0001", ":20C::SEME//NARR0001", ":23G:NEWM", ":22F::CAEV//DVCA", ":16S:GENL",
      ":16R:ADDINFO", ":70F::ADTX//ADDITIONAL INFORMATION", ":16S:ADDINFO"}},
    {"MT592", {":20:CANC0005", ":21:RF0000000000001", ":11S:540", "241023", ":79:CANCEL"}},
    {"MT595", {":20:QUERY0005", ":21:RF0000000000001", ":75:/1/", ":11S:540", "241023"}},
    {"MT596", {":20:ANSWER0005", ":21:QUERY0005", ":76:/6/"}},
    {"MT598", {":20:PROP0005", ":12:100", ":77E:PROPRIETARY CONTENT"}},
    {"MT599", {":20:FREE0005", ":79:FREE TEXT"}},
};

const std::vector<MessageCase> kCategory9 = {
    {"MT900", {":20:DEBIT0001", ":21:FI0001", ":25:123456789", ":32A:241025EUR1000000,"}},
    {"MT910", {":20:CREDIT0001", ":21:FI0001", ":25P:123456789", "BANKBEBB", ":32A:241025EUR1000000,", ":52A:BANKBEBB"}},
    {"MT940",
     {":20:STMT0001", ":25:123456789", ":28C:340/1", ":60F:C241024EUR9010144,90",
      ":61:2410251025C385196,11NTRFREF000000//B000000001", "SUPPLEMENTARY DETAILS",
      ":86:/ORDP/JOHN DOE/REMI/INVOICE 79353", "SECOND LINE", ":61:2410251025D860132,65NTRFNONREF",
      ":62F:C241025EUR8535208,36", ":64:C241025EUR8535208,36", ":65:C241026EUR8535208,36", ":86:CLOSING NOTE"}},
    {"MT941",
     {":20:BAL0001", ":25:123456789", ":28:12/1", ":13D:2410251200+0100", ":60F:C241024EUR1000,",
      ":90D:1EUR100,", ":90C:2EUR300,", ":62F:C241025EUR1200,", ":64:C241025EUR1200,"}},
    {"MT942",
     {":20:INTERIM0001", ":25:123456789", ":28C:12/1", ":34F:EURD10000,", ":34F:EURC20000,",
      ":13D:2410251200+0100", ":61:2410251025D25000,NTRFNONREF", ":86:LARGE PAYMENT",
      ":61:2410251025C30000,NTRFNONREF", ":90D:1EUR25000,", ":90C:1EUR30000,", ":86:END OF REPORT"}},
    {"MT950",
     {":20:STMT0002", ":25:123456789", ":28C:341/1", ":60F:C241024EUR1000,",
      ":61:2410251025C500,NTRFREF1//B1", ":61:2410251025D200,NCHGNONREF", ":62F:C241025EUR1300,"}},
    {"MT992", {":20:CANC0009", ":21:STMT0001", ":11S:940", "241025", ":79:CANCEL"}},
    {"MT995", {":20:QUERY0009", ":21:STMT0001", ":75:/18/", ":11S:940", "241025"}},
    {"MT996", {":20:ANSWER0009", ":21:QUERY0009", ":76:/2/"}},
    {"MT999", {":20:FREE0009", ":79:FREE TEXT"}},
    {"MT920", {":20:REQ0001", ":12:940", ":25:123456789", ":12:942", ":25:123456789", ":34F:EURD10000,"}},
    {"MT935", {":20:RATE0001", ":23:EUR3MONTHLOAN", ":30:241101", ":37H:C2,5", ":25:123456789", ":30:241101",
               ":37H:D3,75"}},
    {"MT970",
     {":20:NET0001", ":25:123456789", ":28C:1/1", ":60F:C241024EUR1000,", ":61:2410251025C500,NTRFNONREF",
      ":62F:C241025EUR1500,"}},
    {"MT971", {":20:NETB0001", ":25:123456789", ":62F:C241025EUR1500,", ":25:987654321", ":62F:D241025EUR100,"}},
    {"MT972",
     {":20:NETI0001", ":25:123456789", ":28C:1/1", ":60F:C241024EUR1000,", ":62M:C241025EUR1500,"}},
    {"MT973", {":20:NETR0001", ":12:971", ":25:123456789"}},
    {"MT985", {":20:ENQ0001", ":59:CUSTOMER NAME"}},
    {"MT986", {":20:REP0001", ":21:ENQ0001", ":79:CUSTOMER IS KNOWN TO US"}},
};

const std::vector<MessageCase> kCategories4To7 = {
    {"MT400",
     {":20:COLL0001", ":21:REF0001", ":32A:241025EUR1000,", ":33A:241025EUR990,", ":71B:/COMM/EUR10,"}},
    {"MT410", {":20:ACK1", ":21:REF1", ":32B:EUR1000,", ":20:ACK2", ":21:REF2", ":32A:241025EUR500,"}},
    {"MT412", {":20:ACC1", ":21:REF1", ":32A:241025EUR1000,"}},
    {"MT416",
     {":20:NONPAY0001", ":21:REF0001", ":21A:BILL1", ":23E:NPAY", ":32B:EUR1000,", ":21A:BILL2", ":23E:NACC",
      ":32B:EUR2000,"}},
    {"MT420", {":20:TRACE1", ":21:REF1", ":32B:EUR1000,", ":30:241025"}},
    {"MT422", {":20:FATE1", ":21:REF1", ":72:/FATE/PLEASE ADVISE"}},
    {"MT430", {":20:AMEND1", ":21:REF1", ":32A:241025EUR1000,", ":74:CHANGE THE TENOR"}},
    {"MT450", {":20:CASH1", ":21:REF1", ":30:241025", ":32A:241025EUR1000,"}},
    {"MT455",
     {":20:ADJ0001", ":21:REF0001", ":30:241025", ":32A:241025EUR1000,", ":33C:241025EUR990,",
      ":77A:ADJUSTED FOR FEES"}},
    {"MT456",
     {":20:DIS1", ":21:REF1", ":32A:241025EUR1000,", ":33D:241025EUR1010,", ":77A:REASON", ":77D:CONDITIONS"}},
    {"MT604",
     {":26C:/GOLD1/ALLOTGOLD9999", ":30:241025", ":20:ORDER1", ":21:REL1", ":23:TRANSFER", ":32F:OZT100,",
      ":88A:BANKGB2L"}},
    {"MT605",
     {":20:NOTICE1", ":26C:/GOLD1/ALLOTGOLD9999", ":30:241025", ":21:REL1", ":23:RECEIVE", ":32F:OZT100,",
      ":87A:BANKGB2L"}},
    {"MT606", {":20:DEBIT1", ":21:REL1", ":26C:/GOLD1/ALLOTGOLD9999", ":30:241025", ":32F:OZT100,"}},
    {"MT607", {":20:CREDIT1", ":21:REL1", ":26C:/GOLD1/ALLOTGOLD9999", ":30:241025", ":32F:OZT100,"}},
    {"MT608",
     {":20:STMT1", ":26C:/GOLD1/ALLOTGOLD9999", ":28:1/1", ":60F:C241024OZT100,", ":62F:C241025OZT100,"}},
    {"MT730", {":20:ACK0001", ":21:LC0001", ":30:241025"}},
    {"MT732", {":20:DISCH0001", ":21:LC0001", ":30:241025", ":32B:EUR1000,"}},
    {"MT734",
     {":20:REFUSAL0001", ":21:LC0001", ":32A:241025EUR1000,", ":77J:DOCUMENTS PRESENTED LATE",
      ":77B:/HOLD/DOCUMENTS HELD"}},
    {"MT740",
     {":20:AUTH0001", ":40F:UCPURR LATEST VERSION", ":31D:241231LONDON", ":59:BENEFICIARY NAME", ":32B:EUR1000,",
      ":41A:BANKGB2L", "BY PAYMENT"}},
    {"MT742", {":20:CLAIM0001", ":21:LC0001", ":52A:BANKGB2L", ":32B:EUR1000,", ":34A:241025EUR1000,"}},
    {"MT744",
     {":20:NONC0001", ":21:CLAIM0001", ":52A:BANKGB2L", ":21A:LC0001", ":34B:EUR1000,", ":73R:OVER",
      ":73S:HOLD"}},
    {"MT747", {":20:AMND0001", ":30:241025", ":32B:EUR100,"}},
    {"MT750", {":20:DISC0001", ":21:LC0001", ":32B:EUR1000,", ":77J:LATE SHIPMENT"}},
    {"MT752", {":20:AUTH0002", ":21:LC0001", ":23:FURTHER ID", ":30:241025"}},
    {"MT754", {":20:PAY0001", ":21:LC0001", ":32A:241025EUR1000,"}},
    {"MT756", {":20:REIMB0001", ":21:LC0001", ":32B:EUR1000,", ":33A:241025EUR1000,"}},
    {"MT759",
     {":27:1/1", ":20:ANC0001", ":22D:OTHR", ":23H:OTHERFNC", ":45D:FREE FORMAT TRADE INFORMATION"}},
    {"MT768", {":20:ACK0002", ":21:GUAR0001", ":30:241025"}},
    {"MT769", {":20:RED0001", ":21:GUAR0001", ":32B:EUR1000,"}},
};

// The common group messages (n90 ... n99) of every category share their layout.
std::vector<MessageCase> CommonGroup() {
  static const std::vector<std::string> kTypes[] = {
      {"90", ":20:ADV0001", ":21:REL0001", ":25:123456789", ":32D:241025EUR150,", ":71B:/COMM/EUR150,"},
      {"91", ":20:REQ0001", ":21:REL0001", ":32B:EUR150,", ":71B:/COMM/EUR150,"},
      {"92", ":20:CANC0001", ":21:REL0001", ":11S:199", "241025", ":79:PLEASE CANCEL"},
      {"95", ":20:QUERY0001", ":21:REL0001", ":75:/3/", ":11S:199", "241025"},
      {"96", ":20:ANSWER0001", ":21:QUERY0001", ":76:/2/", ":77A:FURTHER DETAILS"},
      {"98", ":20:PROP0001", ":12:100", ":77E:PROPRIETARY CONTENT"},
      {"99", ":20:FREE0001", ":21:REL0001", ":79:FREE TEXT", "SECOND LINE"},
  };
  static std::vector<std::string> names;  // keeps the type texts alive
  static std::vector<MessageCase> cases;
  if (!cases.empty()) return cases;
  for (char category = '1'; category <= '9'; ++category) {
    for (const std::vector<std::string>& layout : kTypes) names.push_back(std::string("MT") + category + layout[0]);
  }
  std::size_t at = 0;
  for (char category = '1'; category <= '9'; ++category) {
    for (const std::vector<std::string>& layout : kTypes) {
      cases.push_back({names[at++].c_str(), std::vector<std::string>(layout.begin() + 1, layout.end())});
    }
  }
  return cases;
}

const std::vector<MessageCase> kCommonGroup = CommonGroup();

bool IsListed(const std::vector<const std::vector<MessageCase>*>& tables, const std::string& type) {
  for (const auto* table : tables) {
    for (const MessageCase& c : *table) {
      if (type == c.type) return true;
    }
  }
  return false;
}

const std::vector<const std::vector<MessageCase>*> kTables = {&kCategory1, &kCategory2, &kCategory3, &kCategory5, &kCategory9, &kCategories4To7, &kCommonGroup};

class ValidMessages : public ::testing::Test {
 protected:
  void SetUp() override { parsertest::UseRules(); }
};

TEST_F(ValidMessages, AreAcceptedWithoutErrorOrWarning) {
  SwiftParser parser;
  // Proprietary messages (n98) are read as they stand only with the wrapper
  // removal off; otherwise field 12 names the type of the message inside.
  SettingsStore::Instance().SetString("PARSER", "RemoveMessageWrapper", "0");
  SwiftParser wrapperKept;
  for (const auto* table : kTables) {
    for (const MessageCase& c : *table) {
      const bool wrapper = std::string(c.type).substr(3) == "98";
      EXPECT_EQ(conformance::ParseProblems(wrapper ? wrapperKept : parser, c.type, c.lines), "") << c.type;
    }
  }
}

TEST_F(ValidMessages, CoverTheMainTypes) {
  const char* const kMainTypes[] = {
      "MT101", "MT103", "MT192", "MT195", "MT196", "MT199", "MT200", "MT202", "MT210", "MT292", "MT295", "MT296",
      "MT299", "MT300", "MT320", "MT502", "MT509", "MT515", "MT535", "MT536", "MT537", "MT540", "MT541", "MT542",
      "MT543", "MT544", "MT545", "MT546", "MT547", "MT548", "MT564", "MT565", "MT566", "MT567", "MT568", "MT592",
      "MT595", "MT596", "MT598", "MT599", "MT900", "MT910", "MT940", "MT941", "MT942", "MT950", "MT992", "MT995",
      "MT996", "MT999",
  };
  for (const char* type : kMainTypes) EXPECT_TRUE(IsListed(kTables, type)) << type << " has no valid message";
}

}  // namespace

namespace {

// A trade envelope (798) carrying an MT799: unwrapped, the envelope's index
// and customer reference go with it, and what is left is a valid MT799.
TEST_F(ValidMessages, TradeEnvelopeUnwrapsToTheMessageItCarries) {
  SwiftParser parser;
  const std::string path = "trade_envelope.fin";
  testenv::WriteFile(path, parsertest::Message("798", {":20:ENV0001", ":12:799", ":77E:", ":27A:1/1", ":21A:CUSTREF01",
                                                       ":20:FREE0001", ":79:PLEASE NOTE OUR NEW ADDRESS"}));
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, path), 0);
  ASSERT_EQ(import.messages.size(), 1u);
  const SwiftParsedMessage& m = import.messages.front();
  EXPECT_EQ(m.messageType, "MT799");
  EXPECT_EQ(parsertest::CurrentError(m), "");
  EXPECT_EQ(parsertest::Tree(m.items()), "20 79");
}

}  // namespace
