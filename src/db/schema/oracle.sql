-- Import database, Oracle 12.2 or later.
-- Run it once in the schema the connection's user works in (sqlplus:
-- @oracle.sql); Oracle has no CREATE TABLE IF NOT EXISTS, so a second run
-- stops at the first existing table and changes nothing. Oracle stores an
-- empty text as NULL, which the program's queries allow for. Values longer
-- than 4000 bytes do not fit a VARCHAR2 column.

CREATE TABLE tImport (
  IMPId        VARCHAR2(64)   NOT NULL PRIMARY KEY,
  IMPFilename  VARCHAR2(1024),
  IMPTimeStamp TIMESTAMP,
  IMPStatus    NUMBER(10),
  IMPUser      VARCHAR2(255),
  IMPMsgCount  NUMBER(10),
  IMPErrCount  NUMBER(10),
  IMPOrgFile   CLOB,
  IMPXml       CLOB
);
CREATE INDEX ixImportFilename ON tImport (IMPFilename);
CREATE INDEX ixImportTimeStamp ON tImport (IMPTimeStamp);

-- Column order matters: bulk loads write the columns in this order.
CREATE TABLE tMessage (
  MSGId               VARCHAR2(64) NOT NULL PRIMARY KEY,
  MSGIMPId            VARCHAR2(64) NOT NULL REFERENCES tImport (IMPId) ON DELETE CASCADE,
  MSGType             VARCHAR2(32),
  MSGDesc             VARCHAR2(255),
  MSGBasicHeaderBlock VARCHAR2(2000),
  MSGApplHeaderBlock  VARCHAR2(2000),
  MSGUserHeaderBlock  VARCHAR2(2000),
  MSGTextBlock        CLOB,
  MSGTrailerBlock     VARCHAR2(2000),
  MSGLoadError        NUMBER(10),
  MSGErrorText        CLOB,
  MSGMatchKey         VARCHAR2(4000),
  MSGRefKey           VARCHAR2(4000),
  MSGXmlText          CLOB,
  MSGTimeStamp        TIMESTAMP,
  MSGSeqNo            NUMBER(10)
);
CREATE INDEX ixMessageImport ON tMessage (MSGIMPId, MSGSeqNo, MSGId);
CREATE INDEX ixMessageMatchKey ON tMessage (MSGMatchKey);
CREATE INDEX ixMessageRefKey ON tMessage (MSGRefKey);

-- A link goes when either of its messages goes.
CREATE TABLE tMsgRef (
  REFMsgTypeFrom VARCHAR2(32),
  REFMsgIDFrom   VARCHAR2(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  REFMsgTypeTo   VARCHAR2(32),
  REFMsgIDTo     VARCHAR2(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE
);
CREATE INDEX ixMsgRefFrom ON tMsgRef (REFMsgIDFrom);
CREATE INDEX ixMsgRefTo ON tMsgRef (REFMsgIDTo);

CREATE TABLE tValue (
  VALId           VARCHAR2(64) NOT NULL,
  VALMSGId        VARCHAR2(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  VALMsgType      VARCHAR2(32),
  VALSeqKeyLevel1 VARCHAR2(64),
  VALSeqId1       NUMBER(10),
  VALSeqKeyLevel2 VARCHAR2(64),
  VALSeqId2       NUMBER(10),
  VALSeqKeyLevel3 VARCHAR2(64),
  VALSeqId3       NUMBER(10),
  VALSeqKeyLevel4 VARCHAR2(64),
  VALSeqId4       NUMBER(10),
  VALSeqKeyLevel5 VARCHAR2(64),
  VALSeqId5       NUMBER(10),
  VALTag          VARCHAR2(16),
  VALQualifier    VARCHAR2(16),
  VALLineNumber   NUMBER(10),
  VALAttrNumber   NUMBER(10),
  VALType         VARCHAR2(32),
  VALValue        VARCHAR2(4000),
  VALDescription  VARCHAR2(1000),
  VALFromMsgLine  NUMBER(10),
  VALMatchType    NUMBER(10),
  PRIMARY KEY (VALMSGId, VALId)
);

-- The message tree. Every sequence and field names its message, so deleting
-- a message removes them all; the parent links need no cascade of their own.
CREATE TABLE tFldSequence (
  SEQId        VARCHAR2(64) NOT NULL PRIMARY KEY,
  SEQMSGId     VARCHAR2(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  SEQParentId  VARCHAR2(64),
  SEQKey       VARCHAR2(64),
  SEQName      VARCHAR2(64),
  SEQLevel     NUMBER(10),
  SEQMandatory NUMBER(10),
  SEQShortDesc VARCHAR2(1000),
  SEQLongDesc  VARCHAR2(4000)
);
CREATE INDEX ixFldSequenceMessage ON tFldSequence (SEQMSGId);
CREATE INDEX ixFldSequenceParent ON tFldSequence (SEQParentId);

CREATE TABLE tField (
  FLDId        VARCHAR2(64) NOT NULL PRIMARY KEY,
  FLDMSGId     VARCHAR2(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  FLDSEQId     VARCHAR2(64),
  FLDTag       VARCHAR2(16),
  FLDQualifier VARCHAR2(16),
  FLDLevel     NUMBER(10),
  FLDShortDesc VARCHAR2(1000),
  FLDLongDesc  VARCHAR2(4000)
);
CREATE INDEX ixFieldMessage ON tField (FLDMSGId);
CREATE INDEX ixFieldSequence ON tField (FLDSEQId);

CREATE TABLE tFldLine (
  LINId     VARCHAR2(64) NOT NULL PRIMARY KEY,
  LINFLDId  VARCHAR2(64) NOT NULL REFERENCES tField (FLDId) ON DELETE CASCADE,
  LINSeqnum NUMBER(10),
  LINValue  VARCHAR2(4000)
);
CREATE INDEX ixFldLineField ON tFldLine (LINFLDId);

CREATE TABLE tFldAttribute (
  ATRId          VARCHAR2(64) NOT NULL PRIMARY KEY,
  ATRLINId       VARCHAR2(64) NOT NULL REFERENCES tFldLine (LINId) ON DELETE CASCADE,
  ATRValue       VARCHAR2(4000),
  ATRDesc        VARCHAR2(1000),
  ATRType        VARCHAR2(32),
  ATROrderId     NUMBER(10),
  ATRRefKey      VARCHAR2(1000),
  ATRFromMsgLine NUMBER(10)
);
CREATE INDEX ixFldAttributeLine ON tFldAttribute (ATRLINId);

CREATE TABLE tMatchRules (
  MRLId            NUMBER(10) NOT NULL PRIMARY KEY,
  MRLMsgType       VARCHAR2(32),
  MRLMatchKeyStart VARCHAR2(1000),
  MRLMatchKeyRegex VARCHAR2(4000)
);

CREATE TABLE tValidation (
  ValidationId   NUMBER(10) NOT NULL PRIMARY KEY,
  MessageText    CLOB,
  ValidationCode NUMBER(10),
  ValidationText CLOB
);
