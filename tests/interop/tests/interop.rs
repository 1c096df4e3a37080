//! The shapes real code gives derived errors beside `anyhow::Error` and `eyre::Report`: both are
//! no errors themselves but deref to `dyn Error + Send + Sync`, which is then the source. Each
//! module is the same program written against one crate: a catch-all variant with `#[from]`
//! under transparent, a `#[source]` field, a field shown in the message, a generic enum, and `?`
//! in both directions between the crate's `Result` and a derived error.

macro_rules! interop {
    ($module:ident, $krate:ident, $Error:ident, $Context:ident, $context:ident, $msg:ident) => {
        mod $module {
            use faultwise::Error;
            use std::error::Error as _;
            use std::io;
            use $krate::$Context as _;

            #[derive(Error, Debug)]
            #[error("disk full")]
            pub struct DiskFull;

            #[derive(Error, Debug)]
            pub enum AppError {
                #[error("config is invalid")]
                Config(#[source] $krate::$Error),
                #[error("task {name} failed: {source}")]
                Task {
                    name: &'static str,
                    source: $krate::$Error,
                },
                #[error(transparent)]
                Other(#[from] $krate::$Error),
            }

            #[derive(Error, Debug)]
            #[error("cannot save")]
            pub struct SaveError {
                #[source]
                cause: $krate::$Error,
            }

            #[derive(Error, Debug)]
            pub enum Outcome<T: std::fmt::Debug> {
                #[error("rejected {0:?}")]
                Rejected(T),
                #[error(transparent)]
                Failed(#[from] $krate::$Error),
            }

            fn read() -> $krate::Result<u32> {
                Err(io::Error::other("no such file")).$context("reading the config")
            }

            // `?` from the crate's `Result` into a derived error, by its #[from] variant.
            fn load() -> Result<u32, AppError> {
                Ok(read()? + 1)
            }

            // `?` from a derived error into the crate's error.
            fn save() -> $krate::Result<()> {
                Err(SaveError {
                    cause: $krate::$Error::new(DiskFull),
                })?;
                Ok(())
            }

            fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
                std::iter::successors(Some(err), |e| (*e).source())
                    .map(ToString::to_string)
                    .collect()
            }

            #[test]
            fn a_catch_all_variant_forwards_to_the_error_it_holds() {
                let e = load().unwrap_err();
                assert!(matches!(e, AppError::Other(_)));
                assert_eq!(e.to_string(), "reading the config");
                assert_eq!(chain(&e), ["reading the config", "no such file"]);
                assert!(e.source().unwrap().is::<io::Error>());
                // The formatter's flags reach the held error, which shows its chain under `#`.
                assert_eq!(format!("{e:#}"), format!("{:#}", read().unwrap_err()));
            }

            #[test]
            fn a_source_field_gives_the_error_it_holds() {
                let config = AppError::Config($krate::$Error::new(DiskFull));
                assert_eq!(config.to_string(), "config is invalid");
                assert!(config.source().unwrap().is::<DiskFull>());
                let message = AppError::Config($krate::$msg!("bad key {}", 3));
                assert_eq!(chain(&message), ["config is invalid", "bad key 3"]);
                let task = AppError::Task {
                    name: "sync",
                    source: read().unwrap_err(),
                };
                assert_eq!(task.to_string(), "task sync failed: reading the config");
                assert_eq!(
                    chain(&task),
                    [
                        "task sync failed: reading the config",
                        "reading the config",
                        "no such file"
                    ]
                );
            }

            #[test]
            fn a_generic_enum_forwards_too() {
                assert_eq!(Outcome::Rejected(7).to_string(), "rejected 7");
                let failed = Outcome::<u8>::from($krate::$Error::new(DiskFull));
                assert_eq!(failed.to_string(), "disk full");
                assert!(failed.source().is_none());
            }

            #[test]
            fn a_derived_error_converts_into_the_crates_error() {
                let e = save().unwrap_err();
                let save = e.downcast_ref::<SaveError>().unwrap();
                assert!(save.source().unwrap().is::<DiskFull>());
                let texts: Vec<String> = e.chain().map(ToString::to_string).collect();
                assert_eq!(texts, ["cannot save", "disk full"]);
            }
        }
    };
}

interop!(with_anyhow, anyhow, Error, Context, context, anyhow);
interop!(with_eyre, eyre, Report, WrapErr, wrap_err, eyre);
