-- Import database, MariaDB 10.3 or later (MySQL 5.7 or later).
-- Run it in the database the connection string names; running it again
-- changes nothing (the indexes are part of each table, so no CREATE INDEX
-- needs an IF NOT EXISTS that MySQL lacks). The program's texts are single
-- bytes: the tables are Latin-1. Ids and keys compare byte for byte
-- (latin1_bin); file names and types compare without regard to case.
-- InnoDB indexes at most 3072 bytes of a column (767 in the COMPACT row
-- format), so long columns are indexed by their first 767 characters.

CREATE TABLE IF NOT EXISTS tImport (
  IMPId        VARCHAR(64) COLLATE latin1_bin NOT NULL,
  IMPFilename  VARCHAR(1024),
  IMPTimeStamp DATETIME,
  IMPStatus    INT,
  IMPUser      VARCHAR(255),
  IMPMsgCount  INT,
  IMPErrCount  INT,
  IMPOrgFile   LONGTEXT,
  IMPXml       LONGTEXT,
  PRIMARY KEY (IMPId),
  KEY ixImportFilename (IMPFilename(767)),
  KEY ixImportTimeStamp (IMPTimeStamp)
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

-- Column order matters: bulk loads write the columns in this order.
CREATE TABLE IF NOT EXISTS tMessage (
  MSGId               VARCHAR(64) COLLATE latin1_bin NOT NULL,
  MSGIMPId            VARCHAR(64) COLLATE latin1_bin NOT NULL,
  MSGType             VARCHAR(32),
  MSGDesc             VARCHAR(255),
  MSGBasicHeaderBlock VARCHAR(2000),
  MSGApplHeaderBlock  VARCHAR(2000),
  MSGUserHeaderBlock  VARCHAR(2000),
  MSGTextBlock        LONGTEXT,
  MSGTrailerBlock     VARCHAR(2000),
  MSGLoadError        INT,
  MSGErrorText        MEDIUMTEXT,
  MSGMatchKey         VARCHAR(4000) COLLATE latin1_bin,
  MSGRefKey           VARCHAR(4000) COLLATE latin1_bin,
  MSGXmlText          LONGTEXT,
  MSGTimeStamp        DATETIME,
  MSGSeqNo            INT,
  PRIMARY KEY (MSGId),
  KEY ixMessageImport (MSGIMPId, MSGSeqNo, MSGId),
  KEY ixMessageMatchKey (MSGMatchKey(767)),
  KEY ixMessageRefKey (MSGRefKey(767)),
  CONSTRAINT fkMessageImport FOREIGN KEY (MSGIMPId) REFERENCES tImport (IMPId) ON DELETE CASCADE
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

-- A link goes when either of its messages goes.
CREATE TABLE IF NOT EXISTS tMsgRef (
  REFMsgTypeFrom VARCHAR(32),
  REFMsgIDFrom   VARCHAR(64) COLLATE latin1_bin NOT NULL,
  REFMsgTypeTo   VARCHAR(32),
  REFMsgIDTo     VARCHAR(64) COLLATE latin1_bin NOT NULL,
  KEY ixMsgRefFrom (REFMsgIDFrom),
  KEY ixMsgRefTo (REFMsgIDTo),
  CONSTRAINT fkMsgRefFrom FOREIGN KEY (REFMsgIDFrom) REFERENCES tMessage (MSGId) ON DELETE CASCADE,
  CONSTRAINT fkMsgRefTo FOREIGN KEY (REFMsgIDTo) REFERENCES tMessage (MSGId) ON DELETE CASCADE
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

CREATE TABLE IF NOT EXISTS tValue (
  VALId           VARCHAR(64) COLLATE latin1_bin NOT NULL,
  VALMSGId        VARCHAR(64) COLLATE latin1_bin NOT NULL,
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
  VALValue        TEXT,
  VALDescription  VARCHAR(1000),
  VALFromMsgLine  INT,
  VALMatchType    INT,
  PRIMARY KEY (VALMSGId, VALId),
  CONSTRAINT fkValueMessage FOREIGN KEY (VALMSGId) REFERENCES tMessage (MSGId) ON DELETE CASCADE
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

-- The message tree. Every sequence and field names its message, so deleting
-- a message removes them all; the parent links need no cascade of their own.
CREATE TABLE IF NOT EXISTS tFldSequence (
  SEQId        VARCHAR(64) COLLATE latin1_bin NOT NULL,
  SEQMSGId     VARCHAR(64) COLLATE latin1_bin NOT NULL,
  SEQParentId  VARCHAR(64) COLLATE latin1_bin,
  SEQKey       VARCHAR(64),
  SEQName      VARCHAR(64),
  SEQLevel     INT,
  SEQMandatory INT,
  SEQShortDesc VARCHAR(1000),
  SEQLongDesc  TEXT,
  PRIMARY KEY (SEQId),
  KEY ixFldSequenceMessage (SEQMSGId),
  KEY ixFldSequenceParent (SEQParentId),
  CONSTRAINT fkFldSequenceMessage FOREIGN KEY (SEQMSGId) REFERENCES tMessage (MSGId) ON DELETE CASCADE
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

CREATE TABLE IF NOT EXISTS tField (
  FLDId        VARCHAR(64) COLLATE latin1_bin NOT NULL,
  FLDMSGId     VARCHAR(64) COLLATE latin1_bin NOT NULL,
  FLDSEQId     VARCHAR(64) COLLATE latin1_bin,
  FLDTag       VARCHAR(16),
  FLDQualifier VARCHAR(16),
  FLDLevel     INT,
  FLDShortDesc VARCHAR(1000),
  FLDLongDesc  TEXT,
  PRIMARY KEY (FLDId),
  KEY ixFieldMessage (FLDMSGId),
  KEY ixFieldSequence (FLDSEQId),
  CONSTRAINT fkFieldMessage FOREIGN KEY (FLDMSGId) REFERENCES tMessage (MSGId) ON DELETE CASCADE
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

CREATE TABLE IF NOT EXISTS tFldLine (
  LINId     VARCHAR(64) COLLATE latin1_bin NOT NULL,
  LINFLDId  VARCHAR(64) COLLATE latin1_bin NOT NULL,
  LINSeqnum INT,
  LINValue  TEXT,
  PRIMARY KEY (LINId),
  KEY ixFldLineField (LINFLDId),
  CONSTRAINT fkFldLineField FOREIGN KEY (LINFLDId) REFERENCES tField (FLDId) ON DELETE CASCADE
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

CREATE TABLE IF NOT EXISTS tFldAttribute (
  ATRId          VARCHAR(64) COLLATE latin1_bin NOT NULL,
  ATRLINId       VARCHAR(64) COLLATE latin1_bin NOT NULL,
  ATRValue       TEXT,
  ATRDesc        VARCHAR(1000),
  ATRType        VARCHAR(32),
  ATROrderId     INT,
  ATRRefKey      VARCHAR(1000),
  ATRFromMsgLine INT,
  PRIMARY KEY (ATRId),
  KEY ixFldAttributeLine (ATRLINId),
  CONSTRAINT fkFldAttributeLine FOREIGN KEY (ATRLINId) REFERENCES tFldLine (LINId) ON DELETE CASCADE
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

CREATE TABLE IF NOT EXISTS tMatchRules (
  MRLId            INT NOT NULL,
  MRLMsgType       VARCHAR(32),
  MRLMatchKeyStart VARCHAR(1000),
  MRLMatchKeyRegex VARCHAR(4000),
  PRIMARY KEY (MRLId)
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;

CREATE TABLE IF NOT EXISTS tValidation (
  ValidationId   INT NOT NULL,
  MessageText    LONGTEXT,
  ValidationCode INT,
  ValidationText LONGTEXT,
  PRIMARY KEY (ValidationId)
) ENGINE = InnoDB DEFAULT CHARACTER SET latin1;
