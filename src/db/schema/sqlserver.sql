-- Import database, SQL Server 2016 SP1 or later.
-- Run it in the database the connection string names, each statement as a
-- batch of its own (CREATE TRIGGER must open its batch): in sqlcmd put GO on
-- a line after the statement before the trigger and after the trigger.
-- Running it again changes nothing.
-- Use a Latin-1 collation (for example Latin1_General_CI_AS) for the
-- database: the program's texts are single bytes. Nonclustered index keys
-- hold at most 1700 bytes, which bounds the match and reference keys.

IF OBJECT_ID(N'tImport', N'U') IS NULL CREATE TABLE tImport (
  IMPId        VARCHAR(64)   NOT NULL PRIMARY KEY,
  IMPFilename  VARCHAR(1024),
  IMPTimeStamp DATETIME,
  IMPStatus    INT,
  IMPUser      VARCHAR(255),
  IMPMsgCount  INT,
  IMPErrCount  INT,
  IMPOrgFile   VARCHAR(MAX),
  IMPXml       VARCHAR(MAX)
);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixImportFilename') CREATE INDEX ixImportFilename ON tImport (IMPFilename);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixImportTimeStamp') CREATE INDEX ixImportTimeStamp ON tImport (IMPTimeStamp);

-- Column order matters: bulk loads write the columns in this order.
IF OBJECT_ID(N'tMessage', N'U') IS NULL CREATE TABLE tMessage (
  MSGId               VARCHAR(64) NOT NULL PRIMARY KEY,
  MSGIMPId            VARCHAR(64) NOT NULL REFERENCES tImport (IMPId) ON DELETE CASCADE,
  MSGType             VARCHAR(32),
  MSGDesc             VARCHAR(255),
  MSGBasicHeaderBlock VARCHAR(2000),
  MSGApplHeaderBlock  VARCHAR(2000),
  MSGUserHeaderBlock  VARCHAR(2000),
  MSGTextBlock        VARCHAR(MAX),
  MSGTrailerBlock     VARCHAR(2000),
  MSGLoadError        INT,
  MSGErrorText        VARCHAR(MAX),
  MSGMatchKey         VARCHAR(1700),
  MSGRefKey           VARCHAR(1700),
  MSGXmlText          VARCHAR(MAX),
  MSGTimeStamp        DATETIME,
  MSGSeqNo            INT
);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixMessageImport') CREATE INDEX ixMessageImport ON tMessage (MSGIMPId, MSGSeqNo, MSGId);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixMessageMatchKey') CREATE INDEX ixMessageMatchKey ON tMessage (MSGMatchKey);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixMessageRefKey') CREATE INDEX ixMessageRefKey ON tMessage (MSGRefKey);

-- A link goes when either of its messages goes. SQL Server allows one
-- cascade path from tMessage to tMsgRef: the referring end cascades, the
-- trigger below removes the links to a deleted target.
IF OBJECT_ID(N'tMsgRef', N'U') IS NULL CREATE TABLE tMsgRef (
  REFMsgTypeFrom VARCHAR(32),
  REFMsgIDFrom   VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  REFMsgTypeTo   VARCHAR(32),
  REFMsgIDTo     VARCHAR(64) NOT NULL
);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixMsgRefFrom') CREATE INDEX ixMsgRefFrom ON tMsgRef (REFMsgIDFrom);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixMsgRefTo') CREATE INDEX ixMsgRefTo ON tMsgRef (REFMsgIDTo);
CREATE OR ALTER TRIGGER trMessageDeleteLinks ON tMessage AFTER DELETE AS
  DELETE FROM tMsgRef WHERE REFMsgIDTo IN (SELECT MSGId FROM deleted);

IF OBJECT_ID(N'tValue', N'U') IS NULL CREATE TABLE tValue (
  VALId           VARCHAR(64) NOT NULL,
  VALMSGId        VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  VALMsgType      VARCHAR(32),
  VALSeqKeyLevel1 VARCHAR(64),
  VALSeqId1       INT,
  VALSeqKeyLevel2 VARCHAR(64),
  VALSeqId2       INT,
  VALSeqKeyLevel3 VARCHAR(64),
  VALSeqId3       INT,
  VALSeqKeyLevel4 VARCHAR(64),
  VALSeqId4       INT,
  VALSeqKeyLevel5 VARCHAR(64),
  VALSeqId5       INT,
  VALTag          VARCHAR(16),
  VALQualifier    VARCHAR(16),
  VALLineNumber   INT,
  VALAttrNumber   INT,
  VALType         VARCHAR(32),
  VALValue        VARCHAR(MAX),
  VALDescription  VARCHAR(1000),
  VALFromMsgLine  INT,
  VALMatchType    INT,
  PRIMARY KEY (VALMSGId, VALId)
);

-- The message tree. Every sequence and field names its message, so deleting
-- a message removes them all; the parent links need no cascade of their own.
IF OBJECT_ID(N'tFldSequence', N'U') IS NULL CREATE TABLE tFldSequence (
  SEQId        VARCHAR(64) NOT NULL PRIMARY KEY,
  SEQMSGId     VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  SEQParentId  VARCHAR(64),
  SEQKey       VARCHAR(64),
  SEQName      VARCHAR(64),
  SEQLevel     INT,
  SEQMandatory INT,
  SEQShortDesc VARCHAR(1000),
  SEQLongDesc  VARCHAR(MAX)
);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixFldSequenceMessage') CREATE INDEX ixFldSequenceMessage ON tFldSequence (SEQMSGId);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixFldSequenceParent') CREATE INDEX ixFldSequenceParent ON tFldSequence (SEQParentId);

IF OBJECT_ID(N'tField', N'U') IS NULL CREATE TABLE tField (
  FLDId        VARCHAR(64) NOT NULL PRIMARY KEY,
  FLDMSGId     VARCHAR(64) NOT NULL REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  FLDSEQId     VARCHAR(64),
  FLDTag       VARCHAR(16),
  FLDQualifier VARCHAR(16),
  FLDLevel     INT,
  FLDShortDesc VARCHAR(1000),
  FLDLongDesc  VARCHAR(MAX)
);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixFieldMessage') CREATE INDEX ixFieldMessage ON tField (FLDMSGId);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixFieldSequence') CREATE INDEX ixFieldSequence ON tField (FLDSEQId);

IF OBJECT_ID(N'tFldLine', N'U') IS NULL CREATE TABLE tFldLine (
  LINId     VARCHAR(64) NOT NULL PRIMARY KEY,
  LINFLDId  VARCHAR(64) NOT NULL REFERENCES tField (FLDId) ON DELETE CASCADE,
  LINSeqnum INT,
  LINValue  VARCHAR(MAX)
);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixFldLineField') CREATE INDEX ixFldLineField ON tFldLine (LINFLDId);

IF OBJECT_ID(N'tFldAttribute', N'U') IS NULL CREATE TABLE tFldAttribute (
  ATRId          VARCHAR(64) NOT NULL PRIMARY KEY,
  ATRLINId       VARCHAR(64) NOT NULL REFERENCES tFldLine (LINId) ON DELETE CASCADE,
  ATRValue       VARCHAR(MAX),
  ATRDesc        VARCHAR(1000),
  ATRType        VARCHAR(32),
  ATROrderId     INT,
  ATRRefKey      VARCHAR(1000),
  ATRFromMsgLine INT
);
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'ixFldAttributeLine') CREATE INDEX ixFldAttributeLine ON tFldAttribute (ATRLINId);

IF OBJECT_ID(N'tMatchRules', N'U') IS NULL CREATE TABLE tMatchRules (
  MRLId            INT NOT NULL PRIMARY KEY,
  MRLMsgType       VARCHAR(32),
  MRLMatchKeyStart VARCHAR(1000),
  MRLMatchKeyRegex VARCHAR(4000)
);

IF OBJECT_ID(N'tValidation', N'U') IS NULL CREATE TABLE tValidation (
  ValidationId   INT NOT NULL PRIMARY KEY,
  MessageText    VARCHAR(MAX),
  ValidationCode INT,
  ValidationText VARCHAR(MAX)
);
