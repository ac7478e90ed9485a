// The page's only way to the backend and the host window: the transport, and the window's operations.
export { invoke, hostOp, isDeskHost, listen, NO_DESKHOST } from './transport';
export * from './hostWindow';
